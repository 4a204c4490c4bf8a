#pragma once

#include <cstdint>

namespace quern {

/// Unicode 16.0 character classes.
bool is_id_start(uint32_t cp);
bool is_id_continue(uint32_t cp);
/// The White_Space property (U+FEFF is not in it; the lexer adds it).
bool is_white_space(uint32_t cp);
bool is_grapheme_extend(uint32_t cp);
/// False for the general categories Cc, Cf, Cs, Co, Cn, Zl, Zp and Zs, except U+0020.
bool is_printable(uint32_t cp);

}  // namespace quern
