#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quern {

/// A bump allocator: everything allocated from it is released at once when it is destroyed.
/// Objects placed in it are never destroyed individually, so they must be trivially destructible.
///
/// Every call of the check makes and drops an arena, so the chunks of the usual sizes (the
/// default first chunk and its doublings up to kMaxCachedChunk, at most one of each) are kept by
/// the thread when an arena ends and taken again by the next arena of the same thread, instead of
/// going back to the allocator; a thread keeps at most about 2 × kMaxCachedChunk bytes this way.
class Arena {
 public:
  static constexpr size_t kDefaultFirstChunk = 16 * 1024;
  static constexpr size_t kMaxCachedChunk = 512 * 1024;

  /// The first chunk is allocated lazily; later chunks double up to kMaxChunk.
  explicit Arena(size_t first_chunk = kDefaultFirstChunk) : next_chunk_size_(first_chunk) {}
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  /// Uninitialised memory of `size` bytes aligned to `align` (a power of two, at most 16).
  void* alloc(size_t size, size_t align = alignof(std::max_align_t)) {
    uintptr_t p = (reinterpret_cast<uintptr_t>(cur_) + (align - 1)) & ~uintptr_t(align - 1);
    if (p + size <= reinterpret_cast<uintptr_t>(end_) && cur_ != nullptr) {
      cur_ = reinterpret_cast<char*>(p + size);
      return reinterpret_cast<void*>(p);
    }
    return alloc_slow(size, align);
  }

  /// Constructs a T in the arena.
  template <class T, class... Args>
  T* make(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    return new (alloc(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  /// An uninitialised array of n T.
  template <class T>
  T* alloc_array(size_t n) {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    if (n == 0) return nullptr;
    return static_cast<T*>(alloc(sizeof(T) * n, alignof(T)));
  }

  /// A copy of `items` in the arena.
  template <class T>
  std::span<T> copy_span(std::span<const T> items) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (items.empty()) return {};
    T* out = alloc_array<T>(items.size());
    std::memcpy(static_cast<void*>(out), items.data(), sizeof(T) * items.size());
    return {out, items.size()};
  }

  /// A copy of `text` in the arena (not NUL-terminated).
  std::string_view copy(std::string_view text) {
    if (text.empty()) return {};
    char* out = static_cast<char*>(alloc(text.size(), 1));
    std::memcpy(out, text.data(), text.size());
    return {out, text.size()};
  }

  /// Bytes of memory the arena holds (for tests and benchmarks).
  size_t bytes_reserved() const { return reserved_; }

  /// Bytes of chunks the calling thread keeps for its next arenas (for tests).
  static size_t thread_cached_bytes();

 private:
  struct Chunk {
    Chunk* prev;
    size_t size;
  };
  static constexpr size_t kMaxChunk = 1 << 20;

  void* alloc_slow(size_t size, size_t align);

  char* cur_ = nullptr;
  char* end_ = nullptr;
  Chunk* chunks_ = nullptr;
  size_t next_chunk_size_;
  size_t reserved_ = 0;
};

}  // namespace quern
