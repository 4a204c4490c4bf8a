#include "lexer/html_entities.h"

#include <algorithm>
#include <cstddef>

#include "common/assert.h"

namespace quern {

namespace {

struct HtmlEntity {
  std::string_view name;
  uint32_t code_point;
};

#include "lexer/html_entities.inc"

static_assert(kHtmlEntityCount == 253, "the 252 entities of HTML 4.01 and apos");

constexpr bool is_sorted_by_name() {
  for (size_t i = 1; i < kHtmlEntityCount; i++) {
    if (!(kHtmlEntities[i - 1].name < kHtmlEntities[i].name)) return false;
  }
  return true;
}
static_assert(is_sorted_by_name(), "the binary search needs names in strictly ascending order");

constexpr uint32_t kMaxCodePoint = 0x10FFFF;

}  // namespace

std::optional<uint32_t> lookup_html_entity(std::string_view name) {
  // Every name has 2 to 8 characters; anything else cannot match.
  if (name.size() < 2 || name.size() > 8) return std::nullopt;
  const HtmlEntity* end = kHtmlEntities + kHtmlEntityCount;
  const HtmlEntity* it = std::lower_bound(
      kHtmlEntities, end, name, [](const HtmlEntity& e, std::string_view n) { return e.name < n; });
  if (it == end || it->name != name) return std::nullopt;
  return it->code_point;
}

std::optional<uint32_t> char_reference_value(std::string_view digits, int radix) {
  QN_ASSERT(radix == 10 || radix == 16, "character references are decimal or hexadecimal");
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    uint32_t d;
    if (c >= '0' && c <= '9') {
      d = static_cast<uint32_t>(c - '0');
    } else if (radix == 16 && c >= 'a' && c <= 'f') {
      d = static_cast<uint32_t>(c - 'a' + 10);
    } else if (radix == 16 && c >= 'A' && c <= 'F') {
      d = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    // Stopping as soon as the value passes U+10FFFF keeps it from wrapping around: "#x100000041"
    // must not come out as "A". Leading zeros keep the value at 0 and are harmless.
    value = value * static_cast<uint32_t>(radix) + d;
    if (value > kMaxCodePoint) return std::nullopt;
  }
  if (value >= 0xD800 && value <= 0xDFFF) return std::nullopt;
  return value;
}

}  // namespace quern
