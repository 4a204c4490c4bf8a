// The arena's chunks kept per thread between arenas: reused at their exact sizes, bounded, and
// never shared with another thread.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "common/arena.h"

namespace quern {
namespace {

// Fills an arena with `bytes` of small objects, so that it grows chunk by chunk.
void fill(Arena& arena, size_t bytes) {
  for (size_t used = 0; used < bytes; used += 64) std::memset(arena.alloc(64, 8), 0x5A, 64);
}

TEST(ArenaChunkCache, AnEndedArenasChunksServeTheNextOne) {
  std::thread([] {
    EXPECT_EQ(Arena::thread_cached_bytes(), 0u) << "a new thread keeps nothing";
    size_t reserved = 0;
    {
      Arena arena;
      fill(arena, 100 * 1024);
      reserved = arena.bytes_reserved();
    }
    size_t kept = Arena::thread_cached_bytes();
    EXPECT_EQ(kept, reserved) << "chunks of the usual sizes are all kept";
    {
      Arena arena;
      fill(arena, 100 * 1024);
      EXPECT_EQ(arena.bytes_reserved(), reserved) << "the same sizes, taken back";
      EXPECT_EQ(Arena::thread_cached_bytes(), 0u);
    }
    EXPECT_EQ(Arena::thread_cached_bytes(), kept);
  }).join();
}

TEST(ArenaChunkCache, WhatAThreadKeepsIsBounded) {
  std::thread([] {
    {
      Arena arena;
      fill(arena, 8 << 20);
      // A request too large for a chunk gets one of its own, of an unusual size.
      std::memset(arena.alloc(3 << 20, 8), 1, 3 << 20);
    }
    EXPECT_GT(Arena::thread_cached_bytes(), 0u);
    EXPECT_LE(Arena::thread_cached_bytes(), 2 * Arena::kMaxCachedChunk);
    // Arenas that end while another holds the kept chunks keep nothing more than one of each.
    {
      Arena a, b;
      fill(a, 1 << 20);
      fill(b, 1 << 20);
    }
    EXPECT_LE(Arena::thread_cached_bytes(), 2 * Arena::kMaxCachedChunk);
  }).join();
}

TEST(ArenaChunkCache, OtherFirstChunkSizesAreNotKept) {
  std::thread([] {
    {
      Arena arena(256);
      fill(arena, 4096);
    }
    EXPECT_EQ(Arena::thread_cached_bytes(), 0u);
  }).join();
}

TEST(ArenaChunkCache, ThreadsKeepTheirOwn) {
  std::thread([] {
    {
      Arena arena;
      fill(arena, 1024);
    }
    EXPECT_GT(Arena::thread_cached_bytes(), 0u);
    std::thread([] { EXPECT_EQ(Arena::thread_cached_bytes(), 0u); }).join();
  }).join();
}

}  // namespace
}  // namespace quern
