/*
 * Answers character-class questions by binary search in tables of half-open code point ranges;
 * printability is stored as its complement.
 */
#include "common/unicode.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace quern {

namespace {

struct CodePointRange {
  uint32_t lo;
  uint32_t hi;  // exclusive
};

#include "common/unicode_tables.inc"

bool in_table(std::span<const CodePointRange> table, uint32_t cp) {
  // This finds the first range starting above `cp`, so only the one before it can contain `cp`.
  // The tables must be sorted and free of overlaps.
  auto it = std::upper_bound(table.begin(), table.end(), cp,
                             [](uint32_t c, const CodePointRange& r) { return c < r.lo; });
  return it != table.begin() && cp < (it - 1)->hi;
}

}  // namespace

bool is_id_start(uint32_t cp) { return in_table(kIdStart, cp); }
bool is_id_continue(uint32_t cp) { return in_table(kIdContinue, cp); }
bool is_white_space(uint32_t cp) { return in_table(kWhiteSpace, cp); }
bool is_grapheme_extend(uint32_t cp) { return in_table(kGraphemeExtend, cp); }
bool is_printable(uint32_t cp) { return !in_table(kNotPrintable, cp); }

}  // namespace quern
