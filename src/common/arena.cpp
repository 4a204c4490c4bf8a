#include "common/arena.h"

#include <bit>
#include <cstdlib>

#include "common/assert.h"

namespace quern {

namespace {

constexpr size_t kHeader = (sizeof(void*) * 2 + 15) & ~size_t(15);

// The sizes a thread keeps: the default first chunk and each doubling up to kMaxCachedChunk.
constexpr size_t kCachedClasses =
    std::countr_zero(Arena::kMaxCachedChunk) - std::countr_zero(Arena::kDefaultFirstChunk) + 1;
static_assert(std::has_single_bit(Arena::kDefaultFirstChunk) &&
              std::has_single_bit(Arena::kMaxCachedChunk));

// The class of a chunk size, or kCachedClasses when chunks of that size are not kept.
size_t cached_class(size_t size) {
  if (size < Arena::kDefaultFirstChunk || size > Arena::kMaxCachedChunk ||
      !std::has_single_bit(size)) {
    return kCachedClasses;
  }
  return std::countr_zero(size) - std::countr_zero(Arena::kDefaultFirstChunk);
}

// The chunks the calling thread keeps between its arenas, one per class. Only the owning thread
// touches it, so nothing is shared between threads. Trivially destructible, so that an arena
// that ends after the thread's destructors have run (one held by another thread-local object)
// still finds it, closed, and frees its chunks itself.
struct ChunkCache {
  void* chunks[kCachedClasses];
  size_t bytes;
  bool registered;  // the releaser below is armed
  bool closed;      // the thread is ending: nothing more is kept
};
thread_local ChunkCache t_cache;

// Frees the kept chunks when the thread ends.
struct CacheReleaser {
  ~CacheReleaser() {
    for (void*& c : t_cache.chunks) {
      std::free(c);
      c = nullptr;
    }
    t_cache.bytes = 0;
    t_cache.closed = true;
  }
};

// Whether the thread may keep a chunk now; arms the releaser on first use.
bool cache_open() {
  if (t_cache.closed) return false;
  if (!t_cache.registered) {
    thread_local CacheReleaser releaser;
    (void)&releaser;
    t_cache.registered = true;
  }
  return true;
}

}  // namespace

size_t Arena::thread_cached_bytes() { return t_cache.bytes; }

Arena::~Arena() {
  if (chunks_ == nullptr) return;
  ChunkCache& cache = t_cache;
  bool keep = cache_open();
  for (Chunk* c = chunks_; c != nullptr;) {
    Chunk* prev = c->prev;
    size_t k = cached_class(c->size);
    if (keep && k < kCachedClasses && cache.chunks[k] == nullptr) {
      cache.chunks[k] = c;
      cache.bytes += c->size;
    } else {
      std::free(c);
    }
    c = prev;
  }
}

void* Arena::alloc_slow(size_t size, size_t align) {
  static_assert(kHeader >= sizeof(Chunk));
  size_t need = kHeader + size + align;
  if (need < size) panic("out of memory");
  // A request larger than a quarter of the usual chunk gets a chunk of its own, so that the
  // rest of the current chunk is not wasted.
  bool dedicated = cur_ != nullptr && size > next_chunk_size_ / 4;
  size_t chunk_size = dedicated || need > next_chunk_size_ ? need : next_chunk_size_;

  Chunk* c = nullptr;
  if (size_t k = cached_class(chunk_size); k < kCachedClasses) {
    ChunkCache& cache = t_cache;
    if (cache.chunks[k] != nullptr) {
      c = static_cast<Chunk*>(cache.chunks[k]);
      cache.chunks[k] = nullptr;
      cache.bytes -= chunk_size;
    }
  }
  if (c == nullptr) {
    c = static_cast<Chunk*>(std::malloc(chunk_size));
    if (c == nullptr) panic("out of memory");
  }
  c->size = chunk_size;
  reserved_ += chunk_size;
  char* base = reinterpret_cast<char*>(c) + kHeader;
  auto p = (reinterpret_cast<uintptr_t>(base) + (align - 1)) & ~uintptr_t(align - 1);

  if (dedicated) {
    // Linked behind the current chunk, which keeps serving small requests.
    c->prev = chunks_->prev;
    chunks_->prev = c;
    return reinterpret_cast<void*>(p);
  }
  c->prev = chunks_;
  chunks_ = c;
  cur_ = reinterpret_cast<char*>(p + size);
  end_ = reinterpret_cast<char*>(c) + chunk_size;
  if (next_chunk_size_ < kMaxChunk) next_chunk_size_ *= 2;
  return reinterpret_cast<void*>(p);
}

}  // namespace quern
