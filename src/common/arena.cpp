#include "common/arena.h"

#include <cstdlib>

#include "common/assert.h"

namespace quern {

Arena::~Arena() {
  for (Chunk* c = chunks_; c != nullptr;) {
    Chunk* prev = c->prev;
    std::free(c);
    c = prev;
  }
}

void* Arena::alloc_slow(size_t size, size_t align) {
  constexpr size_t kHeader = (sizeof(Chunk) + 15) & ~size_t(15);
  size_t need = kHeader + size + align;
  if (need < size) panic("out of memory");
  // A request larger than a quarter of the usual chunk gets a chunk of its own, so that the
  // rest of the current chunk is not wasted.
  bool dedicated = cur_ != nullptr && size > next_chunk_size_ / 4;
  size_t chunk_size = dedicated || need > next_chunk_size_ ? need : next_chunk_size_;

  auto* c = static_cast<Chunk*>(std::malloc(chunk_size));
  if (c == nullptr) panic("out of memory");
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
