// Template literals, read one chunk at a time; the parser drives the switch between chunks and
// the ordinary tokens of the substitutions.

#include "common/utf8.h"
#include "lexer/byte_scan.h"
#include "lexer/char_class.h"
#include "lexer/lexer.h"

namespace quern {

namespace {

// Bytes that interrupt plain template text: the backquote, "$" (perhaps "${"), the backslash, CR
// (normalised to LF in the cooked text), and NUL (the padding after the text, or a NUL inside
// it). LF, U+2028 and U+2029 are kept as they are in both texts.
inline lex::ByteMask template_stops(lex::ByteBlock b) {
  return b.eq('`') | b.eq('$') | b.eq('\\') | b.eq('\r') | b.eq(0);
}

}  // namespace

LexResult Lexer::read_template_chunk(SourcePos start, bool started_at_backtick) {
  input.cur++;  // the backquote or "}"
  const char* raw_begin = input.cur;
  const char* p = raw_begin;
  const char* segment = p;  // plain text not yet copied into scratch
  bool buffered = false;    // scratch holds the cooked text read so far
  Error* cooked_error = nullptr;
  auto flush_segment = [&](const char* upto) {
    if (cooked_error != nullptr) return;
    if (!buffered) {
      scratch.clear();
      buffered = true;
    }
    scratch.append(segment, upto);
  };
  for (;;) {
    p = lex::find_first(p, template_stops);
    char c = *p;
    bool head = c == '$' && p[1] == '{';
    if (c == '`' || head) {
      TokenText cooked;
      if (cooked_error == nullptr) {
        if (buffered) {
          scratch.append(segment, p);
          cooked = stable_text(scratch);
        } else {
          cooked = TokenText::of(std::string_view(segment, static_cast<size_t>(p - segment)));
        }
      }
      TokenText raw =
          TokenText::of(std::string_view(raw_begin, static_cast<size_t>(p - raw_begin)));
      input.cur = p + (head ? 2 : 1);
      state.token_value.set_template(raw, cooked, cooked_error);
      if (head) return started_at_backtick ? TokenKind::TemplateHead : TokenKind::TemplateMiddle;
      return started_at_backtick ? TokenKind::NoSubstitutionTemplate : TokenKind::TemplateTail;
    }
    if (c == '$') {
      p++;  // "$" without "{" is text
      continue;
    }
    if (c == '\\') {
      flush_segment(p);
      input.cur = p;
      Result<std::optional<uint32_t>> e = read_escape_sequence(true);
      if (!e.ok()) {
        // The chunk is still a token, since its raw text is needed; the cooked value is the
        // error of the last invalid escape.
        cooked_error = e.error();
      } else if (e.value() && cooked_error == nullptr) {
        append_wtf8(scratch, *e.value());
      }
      p = segment = input.cur;
      continue;
    }
    if (c == '\r') {
      // CR LF and a lone CR are both LF in the cooked text
      flush_segment(p);
      p += p[1] == '\n' ? 2 : 1;
      if (cooked_error == nullptr) scratch += '\n';
      segment = p;
      continue;
    }
    if (p < input.end) {
      p++;  // a NUL in the text
      continue;
    }
    input.cur = input.end;
    return fail_at(start, input.end_pos, SyntaxError(SyntaxErrorKind::UnterminatedTpl));
  }
}

Token Lexer::rescan_template_continuation(SourcePos pos, bool started_at_backtick) {
  if (pos != input.pos()) input.reset_to(pos);
  state.token_start = pos;
  LexResult r = read_template_chunk(pos, started_at_backtick);
  TokenKind kind = r.ok() ? r.value() : fail_token(r.error());
  SourcePos lo = started_at_backtick ? pos : pos + 1;
  if (placed_comments && !pending_leading.empty()) place_pending_comments(pos);
  state.prev_token_end = input.pos();
  state.prev_token_kind = kind;
  return Token{lo, input.pos(), kind, state.had_line_break};
}

}  // namespace quern
