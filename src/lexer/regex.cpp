// Regular-expression literals, read when the parser asks for a `/` or `/=` to be read again.

#include "common/unicode.h"
#include "common/utf8.h"
#include "lexer/char_class.h"
#include "lexer/lexer.h"

namespace quern {

LexResult Lexer::read_regex(SourcePos start) {
  if (input.pos() != start) input.reset_to(start);
  state.token_start = start;
  input.cur++;  // the opening slash
  const char* body = input.cur;
  const char* p = body;
  bool in_class = false;
  bool escaped = false;
  // The body is kept as written; only what ends it matters here. Continuation bytes of UTF-8 are
  // never special, so the scan may step over them one byte at a time.
  for (;;) {
    uint8_t c = static_cast<uint8_t>(*p);
    if ((c == 0 && p >= input.end) || c == '\n' || c == '\r' || lex::is_ls_or_ps(p)) {
      // a line terminator ends the literal in every state, even right after a backslash
      input.cur = p;
      return fail_at(start, input.pos(), SyntaxError(SyntaxErrorKind::UnterminatedRegExp));
    }
    p++;
    if (escaped) {
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == '[') {
      in_class = true;
    } else if (c == ']') {
      in_class = false;
    } else if (c == '/' && !in_class) {
      break;  // "/[/]/": a slash inside a class does not end the body
    }
  }
  TokenText pattern = TokenText::of(std::string_view(body, static_cast<size_t>(p - 1 - body)));
  input.cur = p;

  TokenText flags;
  if (lex::starts_identifier_at(input.cur, input.end)) {
    Word w = QN_TRY(scan_identifier_chars());
    flags = w.escaped ? stable_text(w.text) : TokenText::of(w.text);
  }
  state.token_value = TokenValue::make_regex(pattern, flags);
  return TokenKind::RegexLit;
}

}  // namespace quern
