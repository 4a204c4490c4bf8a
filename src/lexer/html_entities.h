#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quern {

/// The code point of a named character reference of XHTML 1.0, the name given without "&" and
/// ";" and matched byte for byte (case-sensitive); none for any other name.
std::optional<uint32_t> lookup_html_entity(std::string_view name);

/// The code point that the digits of a numeric character reference denote in `radix` (10, or 16
/// with either case of "a" to "f"); none when the text is empty, holds any other character, or
/// denotes no Unicode scalar value (a surrogate, or above U+10FFFF however many digits it has).
std::optional<uint32_t> char_reference_value(std::string_view digits, int radix);

}  // namespace quern
