// Whitespace, comments, the "#!" line, and the hand-over of collected comments.

#include "common/assert.h"
#include "common/unicode.h"
#include "common/utf8.h"
#include "lexer/char_class.h"
#include "lexer/lexer.h"

namespace quern {

namespace {

// Bytes that end a stretch of line-comment text: LF, CR, the lead byte of U+2028 / U+2029, and
// NUL (the padding after the text, or a NUL inside it).
constexpr uint8_t kLineStopBytes[] = {'\n', '\r', 0xE2, 0};
constexpr std::array<bool, 256> kLineStop = lex::byte_set(kLineStopBytes);

// The same for block comments, which also stop at `*`.
constexpr uint8_t kBlockStopBytes[] = {'\n', '\r', 0xE2, '*', 0};
constexpr std::array<bool, 256> kBlockStop = lex::byte_set(kBlockStopBytes);

// The classes of the first byte of a whitespace character.
enum : uint8_t { kNotSpace, kSpace, kLineFeed, kCarriageReturn, kNonAscii };

constexpr std::array<uint8_t, 256> make_space_classes() {
  std::array<uint8_t, 256> t{};
  t[' '] = t['\t'] = t[0x0B] = t[0x0C] = kSpace;
  t['\n'] = kLineFeed;
  t['\r'] = kCarriageReturn;
  for (int c = 0x80; c < 256; c++) t[c] = kNonAscii;
  return t;
}
constexpr std::array<uint8_t, 256> kSpaceClass = make_space_classes();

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
    // Whitespace run. The padding after the text is NUL, which ends every run.
    for (;;) {
      uint8_t cls = kSpaceClass[static_cast<uint8_t>(*p)];
      if (cls == kNotSpace) break;
      if (cls == kSpace) {
        // space, TAB, VT, FF; indentation goes eight spaces at a time
        p++;
        while (lex::load_u64(p) == 0x2020202020202020ull) p += 8;
      } else if (cls == kLineFeed) {
        p++;
        line_break = true;
      } else if (cls == kCarriageReturn) {
        // CR LF counts once
        p += p[1] == '\n' ? 2 : 1;
        line_break = true;
      } else {
        size_t len;
        uint32_t cp = decode_code_point(p, input.end, &len);
        if (cp == 0x2028 || cp == 0x2029) {
          line_break = true;
        } else if (cp != 0xFEFF && !is_white_space(cp)) {
          break;  // U+0085 is White_Space too, though no space separator
        }
        p += len;
      }
    }
    input.cur = p;
    if (line_break) state.had_line_break = true;
    if (*p != '/') return;
    if (p[1] == '*') {
      skip_block_comment();
    } else if (p[1] == '/') {
      skip_single_line_comment(2);
    } else {
      return;
    }
    p = input.cur;
    line_break = false;
  }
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
  const char* p = text;
  for (;;) {
    while (!kLineStop[static_cast<uint8_t>(*p)]) p++;
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == '\n' || c == '\r' || lex::is_ls_or_ps(p)) break;
    if (c == 0 && p >= input.end) break;
    p++;  // a NUL in the text, or an 0xE2 that starts another character
  }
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
    while (!kBlockStop[static_cast<uint8_t>(*p)]) p++;
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == '*') {
      if (p[1] == '/') break;
      p++;
    } else if (c == '\n' || c == '\r') {
      line_break_inside = true;
      p++;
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
  p = text;
  for (;;) {
    while (!kLineStop[static_cast<uint8_t>(*p)]) p++;
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == '\n' || c == '\r' || lex::is_ls_or_ps(p)) break;
    if (c == 0 && p >= input.end) break;
    p++;
  }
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
