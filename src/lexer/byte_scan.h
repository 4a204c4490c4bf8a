#pragma once

// Block scanners for the runs the readers skip: blanks, word characters, and the bodies of
// comments, strings and templates. Each looks at a block of bytes at once and stops at the first
// byte that ends the run; the slow path for that byte stays with the reader. SSE2 (16 bytes) on
// x86-64, where it is always present, else word-at-a-time code (8 bytes) that runs anywhere;
// both are always compiled, so that the tests check both.
//
// Every scanner stops at NUL, so a scan that starts inside the text stops at the latest in the
// zero padding after it, and a block read never goes past that padding (see PaddedText).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define QN_LEX_HAVE_SSE2 1
#else
#define QN_LEX_HAVE_SSE2 0
#endif

namespace quern::lex {

/// Eight bytes in one word. A mask has 0x80 in the bytes that match, and no carry or borrow
/// crosses from one byte into the next, so every lane is exact.
namespace swar {

struct ByteMask {
  uint64_t v;
  ByteMask operator|(ByteMask o) const { return {v | o.v}; }
  ByteMask operator&(ByteMask o) const { return {v & o.v}; }
  uint64_t bits() const { return v; }
};

struct ByteBlock {
  static constexpr size_t kWidth = 8;
  using Bits = uint64_t;
  /// The bits of every lane: the complement of a mask, masked with it, is a mask again.
  static constexpr Bits kAllLanes = 0x8080808080808080ull;
  static constexpr uint64_t kOnes = 0x0101010101010101ull;
  static constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  uint64_t v;

  static ByteBlock load(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return {w};
  }
  ByteMask eq(uint8_t c) const {
    uint64_t t = v ^ (kOnes * c);
    return {~(((t & kLow7) + kLow7) | t) & kAllLanes};
  }
  /// Bytes in [lo, hi]; hi below 0x80.
  ByteMask in_range(uint8_t lo, uint8_t hi) const {
    uint64_t ge_lo = ((v | kAllLanes) - kOnes * lo) & kAllLanes;
    uint64_t ge_above = ((v | kAllLanes) - kOnes * (hi + 1u)) & kAllLanes;
    return {ge_lo & ~ge_above & ~v & kAllLanes};
  }
  /// The block with bit 5 set in every byte: ASCII letters in lower case.
  ByteBlock folded() const { return {v | (kOnes * 0x20)}; }

  /// The index of the first byte a non-zero Bits names.
  static size_t first_byte(Bits bits) { return static_cast<size_t>(std::countr_zero(bits)) >> 3; }
  /// The bits of the bytes before byte i.
  static Bits bytes_before(Bits bits, size_t i) { return bits & ((uint64_t(1) << (8 * i)) - 1); }
};

}  // namespace swar

#if QN_LEX_HAVE_SSE2

/// Sixteen bytes in an SSE2 register; a mask has 0xFF in the bytes that match.
namespace sse2 {

struct ByteMask {
  __m128i v;
  ByteMask operator|(ByteMask o) const { return {_mm_or_si128(v, o.v)}; }
  ByteMask operator&(ByteMask o) const { return {_mm_and_si128(v, o.v)}; }
  /// One bit per byte, byte i at bit i.
  uint32_t bits() const { return static_cast<uint32_t>(_mm_movemask_epi8(v)); }
};

struct ByteBlock {
  static constexpr size_t kWidth = 16;
  using Bits = uint32_t;
  static constexpr Bits kAllLanes = 0xFFFF;
  __m128i v;

  static ByteBlock load(const char* p) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
  }
  ByteMask eq(uint8_t c) const { return {_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c)))}; }
  /// Bytes in [lo, hi].
  ByteMask in_range(uint8_t lo, uint8_t hi) const {
    __m128i t = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
    return {_mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(static_cast<char>(hi - lo))), t)};
  }
  ByteBlock folded() const { return {_mm_or_si128(v, _mm_set1_epi8(0x20))}; }

  static size_t first_byte(Bits bits) { return static_cast<size_t>(std::countr_zero(bits)); }
  static Bits bytes_before(Bits bits, size_t i) { return bits & ((Bits(1) << i) - 1); }
};

}  // namespace sse2

#endif

// The blocks the readers use. QN_LEX_PORTABLE_SCAN picks the word-at-a-time ones on x86-64 too,
// for a test build.
#if QN_LEX_HAVE_SSE2 && !defined(QN_LEX_PORTABLE_SCAN)
using ByteBlock = sse2::ByteBlock;
using ByteMask = sse2::ByteMask;
#else
using ByteBlock = swar::ByteBlock;
using ByteMask = swar::ByteMask;
#endif

using ScanBits = ByteBlock::Bits;
inline size_t first_byte(ScanBits bits) { return ByteBlock::first_byte(bits); }
inline ScanBits bytes_before(ScanBits bits, size_t i) { return ByteBlock::bytes_before(bits, i); }

/// The first byte at or after `p` for which `stops(block)` has its lane set.
template <class Block = ByteBlock, class Stops>
[[gnu::always_inline]] inline const char* find_first(const char* p, Stops stops) {
  for (;;) {
    typename Block::Bits m = stops(Block::load(p)).bits();
    if (m != 0) return p + Block::first_byte(m);
    p += Block::kWidth;
  }
}

// ---- The byte sets of the runs ----------------------------------------------------------------

/// Space, TAB, LF, VT, FF, CR.
template <class Block>
inline auto blank_bytes(Block b) {
  return b.eq(' ') | b.in_range('\t', '\r');
}
/// LF and CR.
template <class Block>
inline auto line_break_bytes(Block b) {
  return b.eq('\n') | b.eq('\r');
}
/// $ 0-9 A-Z _ a-z.
template <class Block>
inline auto word_bytes(Block b) {
  return b.folded().in_range('a', 'z') | b.in_range('0', '9') | b.eq('_') | b.eq('$');
}

/// The bytes that end a run of plain string text: LF, CR, the backslash, the opening quote, and
/// NUL (the padding after the text, or a NUL inside it). U+2028 and U+2029 are plain content.
template <class Block>
inline auto string_stops(Block b, uint8_t quote) {
  return line_break_bytes(b) | b.eq('\\') | b.eq(quote) | b.eq(0);
}

/// The first byte at or after `p` that is no blank; sets `line_break` when a LF or CR came before.
template <class Block = ByteBlock>
[[gnu::always_inline]] inline const char* skip_blanks(const char* p, bool& line_break) {
  for (;;) {
    Block b = Block::load(p);
    typename Block::Bits other = ~blank_bytes(b).bits() & Block::kAllLanes;
    typename Block::Bits breaks = line_break_bytes(b).bits();
    if (other != 0) {
      size_t i = Block::first_byte(other);
      if (Block::bytes_before(breaks, i) != 0) line_break = true;
      return p + i;
    }
    if (breaks != 0) line_break = true;
    p += Block::kWidth;
  }
}

/// The first byte at or after `p` that is no ASCII word character.
template <class Block = ByteBlock>
[[gnu::always_inline]] inline const char* skip_word_bytes(const char* p) {
  for (;;) {
    typename Block::Bits other = ~word_bytes(Block::load(p)).bits() & Block::kAllLanes;
    if (other != 0) return p + Block::first_byte(other);
    p += Block::kWidth;
  }
}

}  // namespace quern::lex
