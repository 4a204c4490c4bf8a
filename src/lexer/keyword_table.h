#pragma once

// The keyword table of the word readers (not part of the lexer's interface).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lexer/char_class.h"
#include "lexer/token.h"

namespace quern::lex {

// ---- Keyword matching --------------------------------------------------------------------------
//
// Every keyword is 2 to 11 bytes long. A word's first eight bytes, as a little-endian number
// with the bytes past its end cleared, pick one slot of a 256-entry table through a
// multiplicative hash that has no two keywords in the same slot (checked below, at compile
// time); one compare of the slot's sixteen bytes with the word's then tells keyword or not,
// without a loop. Identifier bytes are never zero, so equal cleared words have equal lengths.

inline constexpr size_t kMaxKeywordLen = 11;
inline constexpr uint64_t kKeywordHashFactor = 0xda1aa69fba1dc707ull;
inline constexpr int kKeywordSlotBits = 8;

struct KeywordSlot {
  uint64_t lo = 0;  // bytes 0 to 7, zero-filled; 0 in an empty slot, which no word matches
  uint32_t hi = 0;  // bytes 8 to 10, zero-filled
  TokenKind kind = TokenKind::NoToken;
};

constexpr uint64_t pack_word(std::string_view w, size_t from) {
  uint64_t v = 0;
  for (size_t i = from; i < w.size() && i < from + 8; i++) {
    v |= uint64_t(uint8_t(w[i])) << (8 * (i - from));
  }
  return v;
}

constexpr size_t keyword_slot(uint64_t lo) {
  return static_cast<size_t>((lo * kKeywordHashFactor) >> (64 - kKeywordSlotBits));
}

// The spelling of every keyword kind, by code (empty for the other kinds).
inline constexpr std::string_view kKeywordSpellings[] = {
#define QN_TOKEN(name, text, display) {},
#define QN_WORD(name, spelling) spelling,
#include "lexer/token_kind.def"
#undef QN_TOKEN
#undef QN_WORD
};

struct KeywordTable {
  std::array<KeywordSlot, size_t(1) << kKeywordSlotBits> slots{};
  bool perfect = true;  // no two keywords share a slot
};

constexpr KeywordTable make_keyword_table() {
  KeywordTable t;
  // The reserved words (76 to 113) and the contextual words (115 to 160), except `module` and
  // `constructor`, which are read as identifiers.
  for (size_t k = code(TokenKind::AwaitKw); k <= code(TokenKind::TargetKw); k++) {
    auto kind = static_cast<TokenKind>(k);
    if (kind == TokenKind::ModuleKw || kind == TokenKind::ConstructorKw) continue;
    std::string_view w = kKeywordSpellings[k];
    if (w.size() < 2 || w.size() > kMaxKeywordLen) t.perfect = false;
    KeywordSlot& s = t.slots[keyword_slot(pack_word(w, 0))];
    if (s.kind != TokenKind::NoToken) t.perfect = false;
    s = {pack_word(w, 0), static_cast<uint32_t>(pack_word(w, 8)), kind};
  }
  return t;
}

inline constexpr KeywordTable kKeywords = make_keyword_table();
static_assert(kKeywords.perfect, "two keywords share a slot: pick another kKeywordHashFactor");

/// The bytes of the first `n` (0 to 16) of sixteen: masks over the two halves of a word.
struct WordMasks {
  std::array<uint64_t, 17> lo{};
  std::array<uint64_t, 17> hi{};
};
constexpr WordMasks make_word_masks() {
  WordMasks m;
  for (size_t n = 0; n <= 16; n++) {
    for (size_t i = 0; i < n; i++) (i < 8 ? m.lo[n] : m.hi[n]) |= uint64_t(0xFF) << (8 * (i % 8));
  }
  return m;
}
inline constexpr WordMasks kWordMasks = make_word_masks();

/// Matches a word whose bytes may be read 16 at a time (a slice of the padded source, or a
/// zero-filled buffer), with no branch on its length.
[[gnu::always_inline]] inline TokenKind match_keyword_padded(const char* p, size_t n) {
  if (n > 16) return TokenKind::NoToken;
  uint64_t lo = lex::load_u64(p) & kWordMasks.lo[n];
  uint64_t hi = lex::load_u64(p + 8) & kWordMasks.hi[n];
  const KeywordSlot& s = kKeywords.slots[keyword_slot(lo)];
  return ((s.lo ^ lo) | (s.hi ^ hi)) == 0 ? s.kind : TokenKind::NoToken;
}

}  // namespace quern::lex
