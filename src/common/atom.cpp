#include "common/atom.h"

#include <cstdlib>
#include <memory>

#include "common/arena.h"
#include "common/assert.h"

namespace quern {

namespace {

AtomEntry* fill_entry(void* mem, std::string_view text, uint64_t hash) {
  auto* e = static_cast<AtomEntry*>(mem);
  e->hash = hash;
  e->size = static_cast<uint32_t>(text.size());
  std::memcpy(e->text, text.data(), text.size());
  return e;
}

size_t entry_bytes(size_t text_size) { return offsetof(AtomEntry, text) + text_size; }

uint64_t load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

/// hash_bytes of a text of at least 8 bytes (every text that takes an entry), without its
/// byte-wise copy of the last partial word, which stalls the word's load: the last 8 bytes are
/// loaded instead and the bytes before the partial word shifted out (little-endian).
uint64_t long_text_hash(std::string_view text) {
  const char* p = text.data();
  size_t n = text.size();
  uint64_t h = 0x9e3779b97f4a7c15ull ^ (n * 0x100000001b3ull);
  const char* end = p + n;
  for (; n >= 8; p += 8, n -= 8) h = (h ^ mix64(load8(p))) * 0x9e3779b97f4a7c15ull;
  uint64_t w = n == 0 ? 0 : load8(end - 8) >> (8 * (8 - n));
  return mix64(h ^ w ^ (uint64_t(n) << 56));
}

/// Whether two texts of the same length of at least 8 bytes are equal, a word at a time (the
/// last word overlaps the one before it rather than reading past the end).
bool same_long_text(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i + 8 < n; i += 8) {
    if (load8(a + i) != load8(b + i)) return false;
  }
  return load8(a + n - 8) == load8(b + n - 8);
}

/// The slot of `text` (at least 8 bytes) in an open-addressing array of 2^k slots: the one
/// holding its entry, or the empty one where it would go. The slots hold the hashes, so a probe
/// reads an entry only when its hash is the text's.
size_t probe(const AtomSlot* slots, size_t mask, std::string_view text, uint64_t hash) {
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const AtomSlot& s = slots[i];
    if (s.entry == nullptr) return i;
    if (s.hash == hash && s.entry->size == text.size() &&
        same_long_text(s.entry->text, text.data(), text.size())) {
      return i;
    }
  }
}

/// Moves the entries of `old` (old_mask + 1 slots) into the zeroed array `fresh`.
void rehash(const AtomSlot* old, size_t old_mask, AtomSlot* fresh, size_t fresh_mask) {
  for (size_t i = 0; i <= old_mask; i++) {
    if (old[i].entry != nullptr) {
      size_t j = old[i].hash & fresh_mask;
      while (fresh[j].entry != nullptr) j = (j + 1) & fresh_mask;
      fresh[j] = old[i];
    }
  }
}

bool over_load(size_t count, size_t mask) { return count * 4 > (mask + 1) * 3; }

size_t slot_count_for(size_t capacity) {
  size_t n = 16;
  while (n < capacity) n <<= 1;
  return n;
}

}  // namespace

AtomTable::AtomTable(Arena& arena, size_t capacity)
    : arena_(arena), mask_(slot_count_for(capacity) - 1) {}

const AtomEntry* AtomTable::find_or_add(std::string_view text) {
  QN_ASSERT(text.size() <= UINT32_MAX, "atom text too long");
  if (slots_ == nullptr) {
    // Made on first use: a small file often interns no long text in its own table.
    size_t n = mask_ + 1;
    slots_ = arena_.alloc_array<AtomSlot>(n);
    std::memset(static_cast<void*>(slots_), 0, n * sizeof(*slots_));
  }
  uint64_t hash = long_text_hash(text);
  size_t i = probe(slots_, mask_, text, hash);
  if (slots_[i].entry != nullptr) return slots_[i].entry;
  const AtomEntry* e = fill_entry(arena_.alloc(entry_bytes(text.size()), 8), text, hash);
  slots_[i] = {hash, e};
  if (over_load(++count_, mask_)) grow();
  return e;
}

void AtomTable::grow() {
  size_t n = (mask_ + 1) * 2;
  AtomSlot* fresh = arena_.alloc_array<AtomSlot>(n);
  std::memset(static_cast<void*>(fresh), 0, n * sizeof(*fresh));
  rehash(slots_, mask_, fresh, n - 1);
  slots_ = fresh;
  mask_ = n - 1;
}

namespace {

AtomSlot* zeroed_heap_slots(size_t n) {
  auto* p = static_cast<AtomSlot*>(std::calloc(n, sizeof(AtomSlot)));
  if (p == nullptr) panic("out of memory");
  return p;
}

/// The calling thread's store: entries from the heap, released when the thread ends.
class ThreadStore {
 public:
  ThreadStore() : slots_(zeroed_heap_slots(256)), mask_(255) {}
  ~ThreadStore() {
    std::free(slots_);
    for (Block* b = blocks_; b != nullptr;) {
      Block* next = b->next;
      std::free(b);
      b = next;
    }
  }
  ThreadStore(const ThreadStore&) = delete;
  ThreadStore& operator=(const ThreadStore&) = delete;

  /// The entry of `text`, or nullptr when it is new and the store has spent its budget.
  const AtomEntry* intern(std::string_view text, uint64_t hash) {
    size_t i = probe(slots_, mask_, text, hash);
    if (slots_[i].entry != nullptr) return slots_[i].entry;
    size_t bytes = (entry_bytes(text.size()) + 7) & ~size_t(7);
    if (used_ + bytes > kThreadStoreBudget) return nullptr;
    used_ += bytes;
    const AtomEntry* e = fill_entry(take(bytes), text, hash);
    slots_[i] = {hash, e};
    if (over_load(++count_, mask_)) {
      AtomSlot* fresh = zeroed_heap_slots((mask_ + 1) * 2);
      rehash(slots_, mask_, fresh, mask_ * 2 + 1);
      std::free(slots_);
      slots_ = fresh;
      mask_ = mask_ * 2 + 1;
    }
    return e;
  }

 private:
  /// A block's header; its `size` bytes of entries follow it in the same allocation.
  struct alignas(8) Block {
    Block* next;
    size_t used;
    size_t size;
    char* data() { return reinterpret_cast<char*>(this + 1); }
  };
  static constexpr size_t kBlockSize = 64 * 1024;

  void* take(size_t bytes) {
    if (blocks_ == nullptr || blocks_->size - blocks_->used < bytes) {
      size_t size = bytes > kBlockSize ? bytes : kBlockSize;
      auto* b = static_cast<Block*>(std::malloc(sizeof(Block) + size));
      if (b == nullptr) panic("out of memory");
      b->next = blocks_;
      b->used = 0;
      b->size = size;
      blocks_ = b;
    }
    void* p = blocks_->data() + blocks_->used;
    blocks_->used += bytes;
    return p;
  }

  AtomSlot* slots_;
  size_t mask_;
  size_t count_ = 0;
  Block* blocks_ = nullptr;
  size_t used_ = 0;
};

}  // namespace

Atom intern_thread(std::string_view text, AtomTable& fallback) {
  if (text.size() <= Atom::kInlineMax) return Atom::inline_text(text);
  if (text.size() > kThreadStoreMaxText) return fallback.intern(text);
  thread_local ThreadStore store;
  const AtomEntry* e = store.intern(text, long_text_hash(text));
  return e ? Atom::from_entry(e) : fallback.intern(text);
}

Atom permanent_atom(std::string_view text) {
  if (text.size() <= Atom::kInlineMax) return Atom::inline_text(text);
  void* mem = std::malloc(entry_bytes(text.size()));
  if (mem == nullptr) panic("out of memory");
  return Atom::from_entry(fill_entry(mem, text, hash_bytes(text)));
}

}  // namespace quern
