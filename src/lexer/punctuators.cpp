// The first-byte dispatch, punctuators and operators, HTML-like comments and merge-conflict
// markers.

#include <cstring>

#include "common/unicode.h"
#include "common/utf8.h"
#include "lexer/char_class.h"
#include "lexer/lexer.h"

namespace quern {

namespace {

// A reader that skipped an HTML-like comment or a conflict-marker line returns this, and the
// dispatch loop reads the token after it within the same call.
constexpr TokenKind kReadOn = TokenKind::NoToken;

bool bytes_equal(const char* p, const char* text, size_t n) { return std::memcmp(p, text, n) == 0; }

}  // namespace

// Inlined into the dispatch loop: one call per token less on the hottest path.
[[gnu::always_inline]] inline LexResult Lexer::read_token_at_cursor() {
  const char* p = input.cur;
  switch (static_cast<uint8_t>(*p)) {
    case '(':
      input.cur++;
      return TokenKind::LParen;
    case ')':
      input.cur++;
      return TokenKind::RParen;
    case '{':
      input.cur++;
      return TokenKind::LBrace;
    case '}':
      input.cur++;
      return TokenKind::RBrace;
    case '[':
      input.cur++;
      return TokenKind::LBracket;
    case ']':
      input.cur++;
      return TokenKind::RBracket;
    case ';':
      input.cur++;
      return TokenKind::Semi;
    case ',':
      input.cur++;
      return TokenKind::Comma;
    case ':':
      input.cur++;
      return TokenKind::Colon;
    case '@':
      input.cur++;
      return TokenKind::At;
    case '#':
      // private names are assembled by the parser from "#" and the word
      input.cur++;
      return TokenKind::HashMark;
    case '~':
      input.cur++;
      return TokenKind::Tilde;
    case '?':
      // ? ?? ??=; never "?.": the parser sees "?" and "." and decides itself
      if (p[1] == '?') {
        if (p[2] == '=') {
          input.cur += 3;
          return TokenKind::QuestionQuestionEq;
        }
        input.cur += 2;
        return TokenKind::QuestionQuestion;
      }
      input.cur++;
      return TokenKind::Question;
    case '!':
      // ! != !==
      if (p[1] == '=') {
        if (p[2] == '=') {
          input.cur += 3;
          return TokenKind::BangEqEq;
        }
        input.cur += 2;
        return TokenKind::BangEq;
      }
      input.cur++;
      return TokenKind::Bang;
    case '+':
      // + ++ +=
      if (p[1] == '+') {
        input.cur += 2;
        return TokenKind::PlusPlus;
      }
      if (p[1] == '=') {
        input.cur += 2;
        return TokenKind::PlusEq;
      }
      input.cur++;
      return TokenKind::Plus;
    case '-':
      return lex_minus();
    case '*':
      // * *= ** **=
      if (p[1] == '*') {
        if (p[2] == '=') {
          input.cur += 3;
          return TokenKind::StarStarEq;
        }
        input.cur += 2;
        return TokenKind::StarStar;
      }
      if (p[1] == '=') {
        input.cur += 2;
        return TokenKind::StarEq;
      }
      input.cur++;
      return TokenKind::Star;
    case '/':
      // / /=; comments were skipped before, and a regular expression is read only on request
      if (p[1] == '=') {
        input.cur += 2;
        return TokenKind::SlashEq;
      }
      input.cur++;
      return TokenKind::Slash;
    case '%':
      // % %=
      if (p[1] == '=') {
        input.cur += 2;
        return TokenKind::PercentEq;
      }
      input.cur++;
      return TokenKind::Percent;
    case '^':
      // ^ ^=
      if (p[1] == '=') {
        input.cur += 2;
        return TokenKind::CaretEq;
      }
      input.cur++;
      return TokenKind::Caret;
    case '&':
      // & &= && &&=
      if (p[1] == '&') {
        if (p[2] == '=') {
          input.cur += 3;
          return TokenKind::AmpAmpEq;
        }
        input.cur += 2;
        return TokenKind::AmpAmp;
      }
      if (p[1] == '=') {
        input.cur += 2;
        return TokenKind::AmpEq;
      }
      input.cur++;
      return TokenKind::Amp;
    case '|':
      return lex_pipe();
    case '<':
      return lex_langle();
    case '>':
      return lex_rangle();
    case '=':
      return lex_eq();
    case '"':
    case '\'':
      return read_string_literal();
    case '`':
      return lex_backtick();
    case '.':
      return read_dot_or_number();
    case '0':
      return read_zero_number();
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      return read_decimal_number();
    // The lower-case letters that begin a keyword or contextual word.
    case 'a':
    case 'b':
    case 'c':
    case 'd':
    case 'e':
    case 'f':
    case 'g':
    case 'i':
    case 'k':
    case 'l':
    case 'm':
    case 'n':
    case 'o':
    case 'p':
    case 'r':
    case 's':
    case 't':
    case 'u':
    case 'v':
    case 'w':
    case 'y':
      return read_word_token();
    // $ _ \ A-Z h j q x z: words that are never keywords
    case '$':
    case '_':
    case '\\':
    case 'h':
    case 'j':
    case 'q':
    case 'x':
    case 'z':
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'H':
    case 'I':
    case 'J':
    case 'K':
    case 'L':
    case 'M':
    case 'N':
    case 'O':
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
    case 'T':
    case 'U':
    case 'V':
    case 'W':
    case 'X':
    case 'Y':
    case 'Z':
      return read_identifier();
    default:
      if (static_cast<uint8_t>(*p) >= 0x80) return lex_non_ascii();
      return lex_invalid_byte();
  }
}

LexResult Lexer::dispatch_byte() {
  for (;;) {
    LexResult r = read_token_at_cursor();
    if (!r.ok() || r.value() != kReadOn) return r;
    // The token keeps the start set before the comment line, so its span covers the line; its
    // own texts start where it does.
    if (input.at_end()) return TokenKind::EndOfFile;
    token_flags = 0;
    state.token_start = input.pos();
  }
}

LexResult Lexer::lex_invalid_byte() {
  // control bytes, DEL; whitespace among them never gets here
  SourcePos at = input.pos();
  uint32_t c = input.peek();
  input.cur++;
  return fail_at(at, at, SyntaxError::with_char(SyntaxErrorKind::UnexpectedChar, c));
}

LexResult Lexer::lex_non_ascii() {
  size_t len;
  uint32_t cp = decode_code_point(input.cur, input.end, &len);
  if (is_id_start(cp)) return read_identifier();
  SourcePos at = input.pos();
  input.cur += len;
  return fail_at(at, at, SyntaxError::with_char(SyntaxErrorKind::UnexpectedChar, cp));
}

void Lexer::skip_comment_line(size_t marker_len) {
  skip_single_line_comment(marker_len);
  skip_whitespace_and_comments();
}

void Lexer::skip_conflict_marker(size_t skip_from, size_t marker_len) {
  SourcePos start = state.token_start;
  emit_lexer_error_span(start, start + 7, SyntaxError(SyntaxErrorKind::TS1185));
  input.cur = input.ptr_of(start) + skip_from;
  skip_comment_line(marker_len);
}

LexResult Lexer::lex_minus() {
  // - -- -=, and "-->" at the start of a line, an HTML-like comment
  const char* p = input.cur;
  if (p[1] == '-') {
    if (p[2] == '>' && state.had_line_break) {
      input.cur += 3;
      emit_lexer_module_error(state.token_start,
                              SyntaxError(SyntaxErrorKind::LegacyCommentInModule));
      skip_comment_line(0);
      return kReadOn;
    }
    input.cur += 2;
    return TokenKind::MinusMinus;
  }
  if (p[1] == '=') {
    input.cur += 2;
    return TokenKind::MinusEq;
  }
  input.cur++;
  return TokenKind::Minus;
}

LexResult Lexer::lex_langle() {
  const char* p = input.cur;
  // Inside a TypeScript type "<" stands alone: `Array<Array<T>>`, `<T,>(x)`.
  if ((syntax & syntax::TypeScript) &&
      (ctx & (ctx::InTypeContext | ctx::MergeAnglesInType)) == ctx::InTypeContext) {
    input.cur++;
    return TokenKind::LAngle;
  }
  if (p[1] == '!' && p[2] == '-' && p[3] == '-') {
    // "<!--" opens an HTML-like comment, which runs to the end of the line
    input.cur++;
    skip_comment_line(3);
    emit_lexer_module_error(state.token_start, SyntaxError(SyntaxErrorKind::LegacyCommentInModule));
    return kReadOn;
  }
  if (p[1] == '<') {
    size_t len = p[2] == '=' ? 3 : 2;  // << <<=
    if (state.had_line_break && bytes_equal(p + len, "<<<<< ", 6)) {
      // "<<<<<<< " at the start of a line: a merge-conflict marker
      skip_conflict_marker(2, 5);
      return kReadOn;
    }
    input.cur += len;
    return len == 3 ? TokenKind::LShiftEq : TokenKind::LShift;
  }
  if (p[1] == '=') {
    input.cur += 2;
    return TokenKind::LAngleEq;
  }
  input.cur++;
  return TokenKind::LAngle;
}

LexResult Lexer::lex_rangle() {
  const char* p = input.cur;
  // Inside a TypeScript type ">" stands alone: `Array<Array<T>>` ends with two ">".
  if ((syntax & syntax::TypeScript) &&
      (ctx & (ctx::InTypeContext | ctx::MergeAnglesInType)) == ctx::InTypeContext) {
    input.cur++;
    return TokenKind::RAngle;
  }
  // > >= >> >>= >>> >>>=
  size_t n = 1;
  while (n < 3 && p[n] == '>') n++;
  bool eq = p[n] == '=';
  if (n == 3 && state.had_line_break && bytes_equal(p + n + eq, ">>>> ", 5)) {
    // ">>>>>>> " at the start of a line: a merge-conflict marker
    skip_conflict_marker(3, 5);
    return kReadOn;
  }
  input.cur += n + eq;
  static constexpr TokenKind kPlain[] = {TokenKind::RAngle, TokenKind::RShift, TokenKind::URShift};
  static constexpr TokenKind kAssign[] = {TokenKind::RAngleEq, TokenKind::RShiftEq,
                                          TokenKind::URShiftEq};
  return eq ? kAssign[n - 1] : kPlain[n - 1];
}

LexResult Lexer::lex_eq() {
  const char* p = input.cur;
  // = => == ===
  if (p[1] == '>') {
    input.cur += 2;
    return TokenKind::FatArrow;
  }
  if (p[1] == '=') {
    if (p[2] == '=') {
      if (state.had_line_break && bytes_equal(p + 3, "====", 4)) {
        // "=======" at the start of a line: a merge-conflict marker
        skip_conflict_marker(3, 4);
        return kReadOn;
      }
      input.cur += 3;
      return TokenKind::EqEqEq;
    }
    input.cur += 2;
    return TokenKind::EqEq;
  }
  input.cur++;
  return TokenKind::Eq;
}

LexResult Lexer::lex_pipe() {
  const char* p = input.cur;
  // | |= || ||=
  if (p[1] == '|') {
    if (p[2] == '=') {
      input.cur += 3;
      return TokenKind::PipePipeEq;
    }
    if (state.had_line_break && bytes_equal(p + 2, "||||| ", 6)) {
      // "||||||| " at the start of a line: a merge-conflict marker; unlike the others the read
      // itself fails too
      skip_conflict_marker(2, 5);
      SourcePos start = state.token_start;
      return fail_at(start, start + 7, SyntaxError(SyntaxErrorKind::TS1185));
    }
    input.cur += 2;
    return TokenKind::PipePipe;
  }
  if (p[1] == '=') {
    input.cur += 2;
    return TokenKind::PipeEq;
  }
  input.cur++;
  return TokenKind::Pipe;
}

}  // namespace quern
