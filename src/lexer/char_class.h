#pragma once

// Byte classes shared by the readers of the lexer (not part of its interface).

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/unicode.h"
#include "common/utf8.h"

namespace quern::lex {

inline constexpr uint8_t kIdStart = 1 << 0;  // $ A-Z _ a-z
inline constexpr uint8_t kIdPart = 1 << 1;   // those and 0-9
inline constexpr uint8_t kDecDigit = 1 << 2;
inline constexpr uint8_t kHexDigit = 1 << 3;
inline constexpr uint8_t kOctDigit = 1 << 4;
inline constexpr uint8_t kBinDigit = 1 << 5;

/// The class bits of every byte.
constexpr std::array<uint8_t, 256> make_char_classes() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; c++) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '_';
    bool digit = c >= '0' && c <= '9';
    uint8_t v = 0;
    if (letter) v |= kIdStart | kIdPart;
    if (digit) v |= kIdPart | kDecDigit | kHexDigit;
    if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) v |= kHexDigit;
    if (c >= '0' && c <= '7') v |= kOctDigit;
    if (c == '0' || c == '1') v |= kBinDigit;
    t[c] = v;
  }
  return t;
}
inline constexpr std::array<uint8_t, 256> kCharClasses = make_char_classes();

/// Tests of one byte against the classes above.
inline bool is_ascii_id_start(uint8_t c) { return kCharClasses[c] & kIdStart; }
inline bool is_ascii_id_part(uint8_t c) { return kCharClasses[c] & kIdPart; }
inline bool is_dec_digit(uint8_t c) { return kCharClasses[c] & kDecDigit; }
inline bool is_hex_digit(uint8_t c) { return kCharClasses[c] & kHexDigit; }
inline bool is_oct_digit(uint8_t c) { return kCharClasses[c] & kOctDigit; }

/// Whether the character at `p` (before `end`) can start an identifier: $, _, a letter, or a
/// non-ASCII ID_Start character. A backslash does not count.
inline bool starts_identifier_at(const char* p, const char* end) {
  uint8_t c = static_cast<uint8_t>(*p);
  if (c < 0x80) return is_ascii_id_start(c);
  size_t len;
  return p < end && is_id_start(decode_code_point(p, end, &len));
}

/// Whether a word whose run of ASCII word bytes stops at `p` ends there: the byte is neither a
/// backslash (an escape follows) nor non-ASCII (a letter may follow).
inline bool ends_plain_word(const char* p) {
  uint8_t c = static_cast<uint8_t>(*p);
  return c != '\\' && c < 0x80;
}

/// The value of a hexadecimal digit (the byte must be one).
inline uint32_t hex_value(uint8_t c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

/// Eight bytes at `p` as a little-endian word (the input's padding makes this safe near its end).
inline uint64_t load_u64(const char* p) {
  static_assert(std::endian::native == std::endian::little);
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

/// U+2028 and U+2029 begin with these bytes in UTF-8: E2 80 A8 and E2 80 A9.
inline bool is_ls_or_ps(const char* p) {
  return static_cast<uint8_t>(p[0]) == 0xE2 && static_cast<uint8_t>(p[1]) == 0x80 &&
         (static_cast<uint8_t>(p[2]) & 0xFE) == 0xA8;
}

}  // namespace quern::lex
