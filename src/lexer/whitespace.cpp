// Whitespace, comments, the "#!" line, and the hand-over of collected comments.

#include "common/assert.h"
#include "common/unicode.h"
#include "common/utf8.h"
#include "lexer/byte_scan.h"
#include "lexer/char_class.h"
#include "lexer/lexer.h"

namespace quern {

namespace {

// Bytes that end a stretch of line-comment text: LF, CR, the lead byte of U+2028 / U+2029, and
// NUL (the padding after the text, or a NUL inside it).
inline lex::ByteMask line_comment_stops(lex::ByteBlock b) {
  return lex::line_break_bytes(b) | b.eq(0xE2) | b.eq(0);
}

// The same for block comments, which stop only at a `*` that a `/` follows (`b_next` is the
// block one byte further on) and note LF and CR in passing: the `*` that begins each line of a
// doc comment is no stop.
inline lex::ByteMask block_comment_stops(lex::ByteBlock b, lex::ByteBlock b_next) {
  return (b.eq('*') & b_next.eq('/')) | b.eq(0xE2) | b.eq(0);
}

// The end of the line that `p` is on: its LF, CR, U+2028 or U+2029, or the end of the text.
const char* line_end(const char* p, const char* end) {
  for (;;) {
    p = lex::find_first(p, line_comment_stops);
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == '\n' || c == '\r' || lex::is_ls_or_ps(p)) return p;
    if (c == 0 && p >= end) return p;
    p++;  // a NUL in the text, or an 0xE2 that starts another character
  }
}

// Kinds after which a block comment on the same line belongs to the token before it.
bool block_comment_trails(TokenKind k) {
  switch (k) {
    case TokenKind::LBrace:
    case TokenKind::RBrace:
    case TokenKind::Semi:
    case TokenKind::DollarLBrace:
    case TokenKind::StrLit:
    case TokenKind::NumLit:
    case TokenKind::BigIntLit:
    case TokenKind::RegexLit:
    case TokenKind::JSXTextRun:
    case TokenKind::Identifier:
      return true;
    default:
      return is_contextual_word_kind(k);
  }
}

// The binary operators after which a line comment leads the next operand: + - * / % < > | ^ &
// (13 to 22) and == through ?? (47 to 59).
bool line_comment_leads_after(TokenKind k) {
  uint8_t c = code(k);
  return (c >= code(TokenKind::Plus) && c <= code(TokenKind::Amp)) ||
         (c >= code(TokenKind::EqEq) && c <= code(TokenKind::QuestionQuestion));
}

}  // namespace

void Lexer::skip_whitespace_and_comments() {
  const char* p = input.cur;
  bool line_break = false;
  for (;;) {
    // Blanks a block at a time; the padding after the text is NUL, which ends every run.
    p = lex::skip_blanks(p, line_break);
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == '/') {
      if (p[1] != '*' && p[1] != '/') break;
      // The placement of the comment depends on the line break before it.
      input.cur = p;
      if (line_break) state.had_line_break = true;
      line_break = false;
      if (p[1] == '*') {
        skip_block_comment();
      } else {
        skip_single_line_comment(2);
      }
      p = input.cur;
      continue;
    }
    if (c < 0x80) break;
    size_t len;
    uint32_t cp = decode_code_point(p, input.end, &len);
    if (cp == 0x2028 || cp == 0x2029) {
      line_break = true;
    } else if (cp != 0xFEFF && !is_white_space(cp)) {
      break;  // U+0085 is White_Space too, though no space separator
    }
    p += len;
  }
  input.cur = p;
  if (line_break) state.had_line_break = true;
}

bool Lexer::line_comment_is_leading() const {
  return state.had_line_break || line_comment_leads_after(state.prev_token_kind);
}

bool Lexer::block_comment_is_leading(bool line_break_before, const char* after_comment) const {
  if (line_break_before) return true;
  if (block_comment_trails(state.prev_token_kind)) return false;
  // "return /* c */;": the comment stays with the statement it ends
  return *after_comment != ';';
}

void Lexer::record_comment(Comment c, bool leading) {
  if (leading) {
    pending_leading.push_back(c);
  } else {
    placed_comments->push_back(PlacedComment{c, state.prev_token_end, CommentPlacement::Trailing});
  }
}

void Lexer::skip_single_line_comment(size_t marker_len) {
  const char* start = input.cur;
  const char* text = start + marker_len;
  const char* p = line_end(text, input.end);
  input.cur = p;
  if (placed_comments) {
    Comment comment{atoms.intern(std::string_view(text, static_cast<size_t>(p - text))),
                    Span{input.pos_of(start), input.pos_of(p)}, CommentKind::Line};
    record_comment(comment, line_comment_is_leading());
  }
}

void Lexer::skip_block_comment() {
  const char* start = input.cur;
  const char* p = start + 2;
  if (p >= input.end) {
    // "/*" as the last two bytes
    input.cur = p;
    emit_lexer_error_span(input.end_pos, input.end_pos,
                          SyntaxError(SyntaxErrorKind::UnterminatedBlockComment));
    return;
  }
  bool line_break_before = state.had_line_break;
  bool line_break_inside = false;
  for (;;) {
    lex::ByteBlock b = lex::ByteBlock::load(p);
    lex::ScanBits stops = block_comment_stops(b, lex::ByteBlock::load(p + 1)).bits();
    lex::ScanBits breaks = lex::line_break_bytes(b).bits();
    if (stops == 0) {
      if (breaks != 0) line_break_inside = true;
      p += lex::ByteBlock::kWidth;
      continue;
    }
    size_t i = lex::first_byte(stops);
    if (lex::bytes_before(breaks, i) != 0) line_break_inside = true;
    p += i;
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == '*') {
      break;  // "*/"
    } else if (c == 0xE2) {
      if (lex::is_ls_or_ps(p)) line_break_inside = true;
      p++;
    } else if (p >= input.end) {
      input.cur = input.end;
      if (line_break_inside) state.had_line_break = true;
      emit_lexer_error_span(input.end_pos, input.end_pos,
                            SyntaxError(SyntaxErrorKind::UnterminatedBlockComment));
      return;
    } else {
      p++;  // a NUL in the text
    }
  }
  const char* body_end = p;
  p += 2;
  input.cur = p;
  if (line_break_inside) state.had_line_break = true;
  if (placed_comments) {
    Comment comment{
        atoms.intern(std::string_view(start + 2, static_cast<size_t>(body_end - (start + 2)))),
        Span{input.pos_of(start), input.pos_of(p)}, CommentKind::Block};
    record_comment(comment, block_comment_is_leading(line_break_before, p));
  }
}

std::optional<TokenText> Lexer::read_hashbang_line() {
  const char* p = input.cur;
  if (p[0] != '#' || p[1] != '!') return std::nullopt;
  const char* text = p + 2;
  p = line_end(text, input.end);
  input.cur = p;
  return TokenText::of(std::string_view(text, static_cast<size_t>(p - text)));
}

void Lexer::flush_pending_comments() {
  if (comments_sink == nullptr) return;
  QN_ASSERT(placed_comments.has_value(), "a comment sink without a comment list");
  bool token_read = state.prev_token_end != start_pos;
  for (Comment& c : pending_leading) {
    placed_comments->push_back(
        PlacedComment{c, state.prev_token_end,
                      token_read ? CommentPlacement::Trailing : CommentPlacement::Leading});
  }
  pending_leading.clear();
  for (PlacedComment& pc : *placed_comments) {
    if (pc.placement == CommentPlacement::Leading) {
      comments_sink->add_leading(comments_sink->data, pc.pos, pc.comment);
    } else {
      comments_sink->add_trailing(comments_sink->data, pc.pos, pc.comment);
    }
  }
  placed_comments->clear();
}

}  // namespace quern
