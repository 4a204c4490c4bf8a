#include "lexer/lexer.h"

namespace quern {

Lexer::Lexer(Arena& arena_, const SourceFile& file, SyntaxOptions syntax_, TargetVersion target_)
    : arena(arena_), atoms(arena_, 128), start_pos(file.start_pos), syntax(syntax_), target(target_) {
  input.base = file.src.data();
  input.cur = input.base;
  input.end = input.base + file.src.size();
  input.start_pos = file.start_pos;
  input.end_pos = file.end_pos;
  state.prev_token_end = file.start_pos;
}

void Lexer::emit_lexer_error(SourcePos start, SyntaxError kind) {
  emit_lexer_error_span(start, input.pos(), kind);
}

void Lexer::emit_lexer_error_span(SourcePos lo, SourcePos hi, SyntaxError kind) {
  if (ctx & ctx::MuteErrors) return;
  push_error(make_error(lo, hi, kind));
}

void Lexer::emit_lexer_strict_error(SourcePos start, SyntaxError kind) {
  if (ctx & ctx::Strict) {
    emit_lexer_error(start, kind);
    return;
  }
  // Held back (or recorded, in a module) even while errors are muted: whether it counts is only
  // known once the source turns out to be a module.
  push_module_mode_error(make_error(start, input.pos(), kind));
}

void Lexer::emit_lexer_module_error(SourcePos start, SyntaxError kind) {
  push_module_mode_error(make_error(start, input.pos(), kind));
}

}  // namespace quern
