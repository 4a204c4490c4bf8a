#pragma once

#include <cstdint>
#include <cstring>
#include <bit>
#include <string_view>

#include "common/hash.h"

namespace quern {

class Arena;

/// The out-of-line entry of a long atom: its hash, its length and its text. Entries never move
/// and live as long as the table that interned them (the call's table, the thread's store, or the
/// process for the shared keyword atoms).
struct AtomEntry {
  uint64_t hash;
  uint32_t size;
  char text[1];  // `size` bytes follow
};

/// An interned string in 8 bytes. A text of up to 7 bytes is held inline (byte 0 is
/// 1 | size << 1, bytes 1 to 7 the text, zero-filled); a longer one is a pointer to its
/// AtomEntry, whose low bit is 0. Every text of up to 7 bytes is inline, so two atoms with the
/// same bits are equal, and an inline atom never equals an entry.
class Atom {
  static_assert(std::endian::native == std::endian::little, "inline atoms assume little endian");

 public:
  static constexpr size_t kInlineMax = 7;

  /// The empty atom.
  constexpr Atom() = default;

  /// An atom of a short text without a table (size at most kInlineMax).
  static constexpr Atom inline_text(std::string_view text) {
    uint64_t bits = 0;
    if (std::is_constant_evaluated()) {
      for (size_t i = 0; i < text.size(); i++) bits |= uint64_t(uint8_t(text[i])) << (8 * i);
    } else if (!text.empty()) {
      std::memcpy(&bits, text.data(), text.size());  // little-endian: byte i at bits 8i
    }
    return inline_bytes(text.size(), bits);
  }
  /// The inline atom of a text of `size` bytes (at most kInlineMax) held in the low bytes of
  /// `text`, byte i at bits 8i, the bytes past the text zero.
  static constexpr Atom inline_bytes(size_t size, uint64_t text) {
    return Atom(1u | (uint64_t(size) << 1) | (text << 8));
  }
  static Atom from_entry(const AtomEntry* entry) {
    return Atom(reinterpret_cast<uintptr_t>(entry));
  }

  bool is_inline() const { return bits_ & 1; }
  size_t size() const { return is_inline() ? (bits_ & 0xFF) >> 1 : entry()->size; }
  bool empty() const { return bits_ == kEmpty; }
  /// The text. For an inline atom it points into this object, so keep the atom alive.
  std::string_view view() const {
    if (is_inline()) return {reinterpret_cast<const char*>(&bits_) + 1, size()};
    return {entry()->text, entry()->size};
  }
  /// Hash by value: equal texts give equal hashes whichever table interned them.
  uint64_t hash() const { return is_inline() ? mix64(bits_) : entry()->hash; }
  uint64_t bits() const { return bits_; }

  friend bool operator==(Atom a, Atom b) {
    if (a.bits_ == b.bits_) return true;
    if ((a.bits_ | b.bits_) & 1) return false;
    const AtomEntry* x = a.entry();
    const AtomEntry* y = b.entry();
    return x->hash == y->hash && x->size == y->size && std::memcmp(x->text, y->text, x->size) == 0;
  }
  bool operator==(std::string_view text) const { return view() == text; }

 private:
  static constexpr uint64_t kEmpty = 1;
  constexpr explicit Atom(uint64_t bits) : bits_(bits) {}
  const AtomEntry* entry() const {
    return reinterpret_cast<const AtomEntry*>(static_cast<uintptr_t>(bits_));
  }

  uint64_t bits_ = kEmpty;
};
static_assert(sizeof(Atom) == 8);

/// An atom whose text is generalised UTF-8 (WTF-8): string-literal values and template cooked
/// texts, which may hold unpaired surrogates.
struct LiteralAtom {
  Atom atom;

  std::string_view view() const { return atom.view(); }
  friend bool operator==(LiteralAtom, LiteralAtom) = default;
};

/// The atom table of one parse: interns texts into entries allocated from the parse's arena.
/// Open addressing over a power-of-two slot array, allocated on first use; grows at 3/4 load.
/// A slot of an atom hash table: an entry and its hash, the entry null when the slot is empty.
struct AtomSlot {
  uint64_t hash;
  const AtomEntry* entry;
};

class AtomTable {
 public:
  explicit AtomTable(Arena& arena, size_t capacity = 128);
  AtomTable(const AtomTable&) = delete;
  AtomTable& operator=(const AtomTable&) = delete;

  Atom intern(std::string_view text) {
    if (text.size() <= Atom::kInlineMax) return Atom::inline_text(text);
    return Atom::from_entry(find_or_add(text));
  }
  LiteralAtom intern_literal(std::string_view text) { return {intern(text)}; }
  /// Number of distinct long texts held.
  size_t entry_count() const { return count_; }

 private:
  const AtomEntry* find_or_add(std::string_view text);
  void grow();

  Arena& arena_;
  AtomSlot* slots_ = nullptr;  // mask_ + 1 slots once the first long text comes
  size_t mask_;
  size_t count_ = 0;
};

/// Interns into the store of the calling thread, which keeps its entries for the life of the
/// thread, so that later parses on the same thread reuse them. Used for texts that recur across
/// files (numeric literal texts, JSX text and attribute strings, JSX names). Texts longer than
/// kThreadStoreMaxText, and every text once the store holds kThreadStoreBudget bytes, go to
/// `fallback` instead, so that a long-lived thread's store stays bounded.
Atom intern_thread(std::string_view text, AtomTable& fallback);
inline LiteralAtom intern_thread_literal(std::string_view text, AtomTable& fallback) {
  return {intern_thread(text, fallback)};
}

inline constexpr size_t kThreadStoreMaxText = 512;
inline constexpr size_t kThreadStoreBudget = 8u << 20;

/// An atom whose entry lives as long as the process and is never released: the shared keyword
/// atoms. Each call makes a new entry, so callers make it once (a function-local static, whose
/// initialisation runs under a once-guard) and share it between threads.
Atom permanent_atom(std::string_view text);

}  // namespace quern
