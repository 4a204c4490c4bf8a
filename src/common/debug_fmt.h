#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quern {

/// Leaf renderings shared by the error records and the syntax-tree debug rendering.

/// Appends an unsigned decimal number.
void debug_uint(uint64_t value, std::string& out);

/// Appends `text` (UTF-8) between double quotes, escaping NUL, TAB, LF, CR, the double quote and
/// the backslash as two characters, and writing grapheme-extending characters above U+02FF and
/// non-printable characters as \u{hex}.
void debug_str(std::string_view text, std::string& out);

/// Appends a character between single quotes with the same escapes, except that the single quote
/// is escaped and the double quote is not.
void debug_char(uint32_t cp, std::string& out);

/// Appends generalised UTF-8 text between double quotes with no escaping, except that each
/// unpaired surrogate is written as \u{XXXX} with four upper-case hex digits.
void debug_literal(std::string_view wtf8, std::string& out);

/// Appends the shortest round-trip form of a double: "NaN", "inf", exponent form for magnitudes
/// of at least 1e16 or below 1e-4, otherwise positional with at least one fractional digit.
void debug_f64(double value, std::string& out);

/// Appends "true" or "false".
inline void debug_bool(bool value, std::string& out) { out += value ? "true" : "false"; }

/// Appends a double in plain decimal: no exponent, no fraction for an integral value (1.0 gives
/// "1", 1e21 gives "1000000000000000000000"). Used for the text of numeric-literal tokens.
void display_f64(double value, std::string& out);

}  // namespace quern
