#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quern {

/// A non-negative arbitrary-precision integer, kept as the digit text it was read from (radix 2,
/// 8, 10 or 16; "_" separators are skipped) and converted only when someone asks for its decimal
/// form. The digits live as long as the parse (they point into the source text or the arena).
struct BigIntValue {
  const char* digits = nullptr;
  uint32_t size = 0;
  uint8_t radix = 10;
  bool negative = false;

  /// The digits as written, separators included.
  std::string_view digit_text() const { return {digits, size}; }
  /// True when the value is zero.
  bool is_zero() const;
  /// Appends the value in decimal, with "-" in front of a negative non-zero value. Takes
  /// O(n log^2 n) time in the number of digits, so that any literal the input holds renders.
  void write_decimal(std::string& out) const;
  /// The value in decimal, as write_decimal gives it.
  std::string to_decimal() const {
    std::string s;
    write_decimal(s);
    return s;
  }
};

}  // namespace quern
