// quern-dump tokens FILE: the token stream of the ordinary lexer, one token per line.

#include <cstdio>
#include <string>
#include <vector>

#include "common/arena.h"
#include "dump.h"
#include "lexer/lexer.h"

namespace quern::dump {

std::string format_token(const Token& t, const TokenValue& value) {
  std::string line(token_kind_name(t.kind));
  line += ' ';
  span_debug_fmt(t.span(), line);
  if (t.had_line_break) line += " nl";
  if (token_kind_carries_value(t.kind)) {
    line += ' ';
    token_value_debug_fmt(value, line);
  }
  return line;
}

int tokens_command(const Input& input) {
  Arena arena;
  Lexer lexer(arena, *input.file, syntax::kCheckOptions);
  // The parser drives templates; here a brace count stands in for it, so that the chunk after a
  // substitution is read as template text again.
  std::vector<uint32_t> open_braces;  // per open substitution, the braces opened inside it
  std::string line;
  for (;;) {
    std::optional<Token> t = lexer.next_token();
    if (!t) break;
    if (!open_braces.empty()) {
      if (t->kind == TokenKind::LBrace) {
        open_braces.back()++;
      } else if (t->kind == TokenKind::RBrace) {
        if (open_braces.back() == 0) {
          open_braces.pop_back();
          t = lexer.rescan_template_continuation(t->lo, false);
        } else {
          open_braces.back()--;
        }
      }
    }
    if (t->kind == TokenKind::TemplateHead || t->kind == TokenKind::TemplateMiddle) {
      open_braces.push_back(0);
    }
    line = format_token(*t, lexer.state.token_value);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return 0;
}

}  // namespace quern::dump
