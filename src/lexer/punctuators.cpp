// The first-byte dispatch, punctuators and operators, HTML-like comments and merge-conflict
// markers.

#include <array>
#include <cstring>
#include <utility>

#include "common/unicode.h"
#include "common/utf8.h"
#include "lexer/byte_scan.h"
#include "lexer/char_class.h"
#include "lexer/keyword_table.h"
#include "lexer/lexer.h"

namespace quern {

namespace {

// A reader that skipped an HTML-like comment or a conflict-marker line returns this, and the
// dispatch loop reads the token after it within the same call.
constexpr TokenKind kReadOn = TokenKind::NoToken;

bool bytes_equal(const char* p, const char* text, size_t n) { return std::memcmp(p, text, n) == 0; }

}  // namespace

// What the first byte of a token says about it: the handler of the dispatch. A dense enum, so
// that the dispatch is one jump through one table.
enum ByteClass : uint8_t {
  // The bytes that may begin the gap before a token come first (see kLastGapByte).
  kNulByte,  // the padding after the text, or a NUL inside it
  kBlankByte,
  kSlashByte,
  kNonAsciiByte,
  kInvalidByte,  // the other control bytes, DEL
  kLParenByte,
  kRParenByte,
  kLBraceByte,
  kRBraceByte,
  kLBracketByte,
  kRBracketByte,
  kSemiByte,
  kCommaByte,
  kColonByte,
  kAtByte,
  kHashByte,
  kTildeByte,
  kQuestionByte,
  kBangByte,
  kPlusByte,
  kMinusByte,
  kStarByte,
  kPercentByte,
  kCaretByte,
  kAmpByte,
  kPipeByte,
  kLAngleByte,
  kRAngleByte,
  kEqByte,
  kQuoteByte,
  kBacktickByte,
  kDotByte,
  kZeroByte,
  kDigitByte,     // 1 to 9
  kKeywordStart,  // a lower-case letter that begins a keyword or contextual word
  kWordStart,     // $ _ \ A-Z h j q x z: words that are never keywords
};

// Blanks, comments and non-ASCII spaces: the classes the whitespace skipper has to look at.
constexpr ByteClass kLastGapByte = kNonAsciiByte;

constexpr std::array<ByteClass, 256> make_byte_classes() {
  std::array<ByteClass, 256> t{};
  for (int c = 1; c < 0x80; c++) t[c] = kInvalidByte;
  for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) t[static_cast<uint8_t>(c)] = kBlankByte;
  for (int c = 0x80; c < 256; c++) t[c] = kNonAsciiByte;
  const std::pair<char, ByteClass> singles[] = {
      {'(', kLParenByte},   {')', kRParenByte},   {'{', kLBraceByte},  {'}', kRBraceByte},
      {'[', kLBracketByte}, {']', kRBracketByte}, {';', kSemiByte},    {',', kCommaByte},
      {':', kColonByte},    {'@', kAtByte},       {'#', kHashByte},    {'~', kTildeByte},
      {'?', kQuestionByte}, {'!', kBangByte},     {'+', kPlusByte},    {'-', kMinusByte},
      {'*', kStarByte},     {'/', kSlashByte},    {'%', kPercentByte}, {'^', kCaretByte},
      {'&', kAmpByte},      {'|', kPipeByte},     {'<', kLAngleByte},  {'>', kRAngleByte},
      {'=', kEqByte},       {'"', kQuoteByte},    {'\'', kQuoteByte},  {'`', kBacktickByte},
      {'.', kDotByte},      {'0', kZeroByte},     {'$', kWordStart},   {'_', kWordStart},
      {'\\', kWordStart},
  };
  for (auto [c, cls] : singles) t[static_cast<uint8_t>(c)] = cls;
  for (int c = '1'; c <= '9'; c++) t[c] = kDigitByte;
  for (int c = 'A'; c <= 'Z'; c++) t[c] = kWordStart;
  for (int c = 'a'; c <= 'z'; c++) t[c] = kKeywordStart;
  for (char c : {'h', 'j', 'q', 'x', 'z'}) t[static_cast<uint8_t>(c)] = kWordStart;
  return t;
}
constexpr std::array<ByteClass, 256> kByteClasses = make_byte_classes();

// Inlined into the dispatch loop: one call per token less on the hottest path. The cursor is at
// `p`; the cases that finish here compute the new cursor from `p`, which stays in a register.
[[gnu::always_inline]] inline LexResult Lexer::read_token_at_cursor(const char* p, uint8_t first) {
  switch (static_cast<uint8_t>(kByteClasses[first])) {
    case kLParenByte:
      input.cur = p + 1;
      return TokenKind::LParen;
    case kRParenByte:
      input.cur = p + 1;
      return TokenKind::RParen;
    case kLBraceByte:
      input.cur = p + 1;
      return TokenKind::LBrace;
    case kRBraceByte:
      input.cur = p + 1;
      return TokenKind::RBrace;
    case kLBracketByte:
      input.cur = p + 1;
      return TokenKind::LBracket;
    case kRBracketByte:
      input.cur = p + 1;
      return TokenKind::RBracket;
    case kSemiByte:
      input.cur = p + 1;
      return TokenKind::Semi;
    case kCommaByte:
      input.cur = p + 1;
      return TokenKind::Comma;
    case kColonByte:
      input.cur = p + 1;
      return TokenKind::Colon;
    case kAtByte:
      input.cur = p + 1;
      return TokenKind::At;
    case kHashByte:
      // private names are assembled by the parser from "#" and the word
      input.cur = p + 1;
      return TokenKind::HashMark;
    case kTildeByte:
      input.cur = p + 1;
      return TokenKind::Tilde;
    case kQuestionByte:
      // ? ?? ??=; never "?.": the parser sees "?" and "." and decides itself
      if (p[1] == '?') {
        if (p[2] == '=') {
          input.cur = p + 3;
          return TokenKind::QuestionQuestionEq;
        }
        input.cur = p + 2;
        return TokenKind::QuestionQuestion;
      }
      input.cur = p + 1;
      return TokenKind::Question;
    case kBangByte:
      // ! != !==
      if (p[1] == '=') {
        if (p[2] == '=') {
          input.cur = p + 3;
          return TokenKind::BangEqEq;
        }
        input.cur = p + 2;
        return TokenKind::BangEq;
      }
      input.cur = p + 1;
      return TokenKind::Bang;
    case kPlusByte:
      // + ++ +=
      if (p[1] == '+') {
        input.cur = p + 2;
        return TokenKind::PlusPlus;
      }
      if (p[1] == '=') {
        input.cur = p + 2;
        return TokenKind::PlusEq;
      }
      input.cur = p + 1;
      return TokenKind::Plus;
    case kMinusByte:
      return lex_minus();
    case kStarByte:
      // * *= ** **=
      if (p[1] == '*') {
        if (p[2] == '=') {
          input.cur = p + 3;
          return TokenKind::StarStarEq;
        }
        input.cur = p + 2;
        return TokenKind::StarStar;
      }
      if (p[1] == '=') {
        input.cur = p + 2;
        return TokenKind::StarEq;
      }
      input.cur = p + 1;
      return TokenKind::Star;
    case kSlashByte:
      // / /=; comments were skipped before, and a regular expression is read only on request
      if (p[1] == '=') {
        input.cur = p + 2;
        return TokenKind::SlashEq;
      }
      input.cur = p + 1;
      return TokenKind::Slash;
    case kPercentByte:
      // % %=
      if (p[1] == '=') {
        input.cur = p + 2;
        return TokenKind::PercentEq;
      }
      input.cur = p + 1;
      return TokenKind::Percent;
    case kCaretByte:
      // ^ ^=
      if (p[1] == '=') {
        input.cur = p + 2;
        return TokenKind::CaretEq;
      }
      input.cur = p + 1;
      return TokenKind::Caret;
    case kAmpByte:
      // & &= && &&=
      if (p[1] == '&') {
        if (p[2] == '=') {
          input.cur = p + 3;
          return TokenKind::AmpAmpEq;
        }
        input.cur = p + 2;
        return TokenKind::AmpAmp;
      }
      if (p[1] == '=') {
        input.cur = p + 2;
        return TokenKind::AmpEq;
      }
      input.cur = p + 1;
      return TokenKind::Amp;
    case kPipeByte:
      return lex_pipe();
    case kLAngleByte:
      return lex_langle();
    case kRAngleByte:
      return lex_rangle();
    case kEqByte:
      return lex_eq();
    case kQuoteByte:
      // " '
      return read_string_literal();
    case kBacktickByte:
      return lex_backtick();
    case kDotByte:
      return read_dot_or_number();
    case kZeroByte:
      return read_zero_number();
    case kDigitByte:
      // 1 to 9
      return read_decimal_number();
    case kKeywordStart: {
      // the lower-case letters that begin a keyword or contextual word
      const char* end = lex::skip_word_bytes(p);
      if (!lex::ends_plain_word(end)) [[unlikely]]
        return read_word_token();
      input.cur = end;
      size_t n = static_cast<size_t>(end - p);
      TokenKind kind = lex::match_keyword_padded(p, n);
      if (kind != TokenKind::NoToken) return kind;
      state.token_value.set_word(std::string_view(p, n));
      return TokenKind::Identifier;
    }
    case kWordStart: {
      // $ _ A-Z h j q x z: words that are never keywords; \ an escaped one
      // (the scan stops at once at a backslash, which is no plain word)
      const char* end = lex::skip_word_bytes(p);
      if (end == p || !lex::ends_plain_word(end)) [[unlikely]]
        return read_identifier();
      input.cur = end;
      state.token_value.set_word(std::string_view(p, static_cast<size_t>(end - p)));
      return TokenKind::Identifier;
    }
    case kNonAsciiByte:
      return lex_non_ascii();
    case kNulByte:
    case kBlankByte:
    case kInvalidByte:
      // whitespace is skipped before, so only callers of dispatch_byte could find it here
      return lex_invalid_byte();
    default:
      // every byte has one of the classes above: no bound check before the jump
      __builtin_unreachable();
  }
}

inline TokenKind Lexer::read_token_at(const char* p) {
  uint8_t first = static_cast<uint8_t>(*p);  // read before the stores below, which may alias it
  input.cur = p;
  token_flags = 0;
  SourcePos lo = input.pos_of(p);
  state.token_start = lo;
  LexResult r = read_token_at_cursor(p, first);
  if (r.ok() && r.value() == kReadOn) [[unlikely]] {
    r = read_on_after_comment_line();
  }
  TokenKind kind = r.ok() ? r.value() : fail_token(r.error());
  token_lo_ = lo;
  finish_token(lo, kind);
  return kind;
}

inline TokenKind Lexer::read_token_after_blanks() {
  if (input.at_end()) [[unlikely]] {
    flush_pending_comments();
    return TokenKind::NoToken;
  }
  return read_token_at(input.cur);
}

template <bool kAfterGap>
inline TokenKind Lexer::read_token_fast(const char* p, uint8_t first) {
  // The commonest tokens are read here, in code that calls nothing on their way and so needs no
  // stack frame; every other token is read by a tail call.
  const char* end;
  TokenKind kind;
  uint8_t cls = kByteClasses[first];
  if (cls >= kKeywordStart) {
    // words, the commonest tokens, are told from the rest by one test before the jump table
    end = lex::skip_word_bytes(p);
    if (cls == kKeywordStart) {
      if (!lex::ends_plain_word(end)) [[unlikely]]
        return read_token_general(p);
      size_t n = static_cast<size_t>(end - p);
      kind = lex::match_keyword_padded(p, n);
      if (kind == TokenKind::NoToken) {
        state.token_value.set_word(std::string_view(p, n));
        kind = TokenKind::Identifier;
      }
    } else {
      if (end == p || !lex::ends_plain_word(end)) [[unlikely]]
        return read_token_general(p);
      state.token_value.set_word(std::string_view(p, static_cast<size_t>(end - p)));
      kind = TokenKind::Identifier;
    }
  } else {
    switch (cls) {
      case kNulByte:
      case kBlankByte:
      case kSlashByte:
      case kNonAsciiByte:
        // after the gap: "/" that begins no comment, a non-ASCII letter, a NUL in the text
        if (kAfterGap) return read_token_general(p);
        return read_token_after_gap(p);
      case kLParenByte:
        end = p + 1;
        kind = TokenKind::LParen;
        break;
      case kRParenByte:
        end = p + 1;
        kind = TokenKind::RParen;
        break;
      case kLBraceByte:
        end = p + 1;
        kind = TokenKind::LBrace;
        break;
      case kRBraceByte:
        end = p + 1;
        kind = TokenKind::RBrace;
        break;
      case kLBracketByte:
        end = p + 1;
        kind = TokenKind::LBracket;
        break;
      case kRBracketByte:
        end = p + 1;
        kind = TokenKind::RBracket;
        break;
      case kSemiByte:
        end = p + 1;
        kind = TokenKind::Semi;
        break;
      case kCommaByte:
        end = p + 1;
        kind = TokenKind::Comma;
        break;
      case kColonByte:
        end = p + 1;
        kind = TokenKind::Colon;
        break;
      case kDotByte:
        // "." alone; ".5" and "..." in the reader
        if (lex::is_dec_digit(static_cast<uint8_t>(p[1])) || p[1] == '.') {
          return read_token_general(p);
        }
        end = p + 1;
        kind = TokenKind::Dot;
        break;
      case kEqByte:
        // = =>; "==" and the conflict marker "=======" in the reader
        if (p[1] == '=') return read_token_general(p);
        end = p + 1 + (p[1] == '>');
        kind = p[1] == '>' ? TokenKind::FatArrow : TokenKind::Eq;
        break;
      case kLAngleByte:
        // "<" alone: in a TypeScript type, or before no "<", "=" or "!"
        if (!angle_stands_alone() && (p[1] == '<' || p[1] == '=' || p[1] == '!')) {
          return read_token_general(p);
        }
        end = p + 1;
        kind = TokenKind::LAngle;
        break;
      case kRAngleByte:
        // ">" alone: in a TypeScript type, or before no ">" or "="
        if (!angle_stands_alone() && (p[1] == '>' || p[1] == '=')) return read_token_general(p);
        end = p + 1;
        kind = TokenKind::RAngle;
        break;
      case kQuestionByte:
        // "?" alone; "??" "??=" in the reader
        if (p[1] == '?') return read_token_general(p);
        end = p + 1;
        kind = TokenKind::Question;
        break;
      case kQuoteByte: {
        // " ': a string on one line without escapes; the others in the reader
        const char* close = lex::find_first(
            p + 1, [first](lex::ByteBlock b) { return lex::string_stops(b, first); });
        if (static_cast<uint8_t>(*close) != first) return read_token_general(p);
        end = close + 1;
        state.token_value.set_str(std::string_view(p + 1, static_cast<size_t>(close - (p + 1))),
                                  std::string_view(p, static_cast<size_t>(end - p)));
        kind = TokenKind::StrLit;
        break;
      }
      case kDigitByte: {
        // 1 to 9: fewer than 16 digits, exact in a 64-bit integer, followed by a byte that
        // continues no number and starts no word ("." "e" "n" "_" letters, non-ASCII); the other
        // numbers in the reader
        uint64_t v = 0;
        end = p;
        while (lex::is_dec_digit(static_cast<uint8_t>(*end))) {
          v = v * 10 + static_cast<uint8_t>(*end - '0');
          end++;
        }
        uint8_t stop = static_cast<uint8_t>(*end);
        if (end - p >= 16 || stop == '.' || stop >= 0x80 || lex::is_ascii_id_start(stop)) {
          return read_token_general(p);
        }
        state.token_value.set_num(static_cast<double>(v),
                                  std::string_view(p, static_cast<size_t>(end - p)), true);
        kind = TokenKind::NumLit;
        break;
      }
      case kZeroByte: {
        // "0" alone; a radix prefix, fraction, exponent, "n" or legacy digits in the reader
        uint8_t next = static_cast<uint8_t>(p[1]);
        if (lex::is_dec_digit(next) || next == '.' || next >= 0x80 ||
            lex::is_ascii_id_start(next)) {
          return read_token_general(p);
        }
        end = p + 1;
        state.token_value.set_num(0.0, std::string_view(p, 1), true);
        kind = TokenKind::NumLit;
        break;
      }
      case kInvalidByte:
      case kAtByte:
      case kHashByte:
      case kTildeByte:
      case kBangByte:
      case kPlusByte:
      case kMinusByte:
      case kStarByte:
      case kPercentByte:
      case kCaretByte:
      case kAmpByte:
      case kPipeByte:
      case kBacktickByte:
        return read_token_general(p);
      default:
        // every byte has one of the classes above: no bound check before the jump
        __builtin_unreachable();
    }
  }
  SourcePos lo = input.pos_of(p);
  input.cur = end;
  token_flags = 0;
  state.token_start = lo;
  token_lo_ = lo;
  if (placed_comments && !pending_leading.empty()) [[unlikely]] {
    return finish_token_with_comments(lo, kind);
  }
  state.prev_token_end = input.pos_of(end);
  state.prev_token_kind = kind;
  return kind;
}

TokenKind Lexer::read_next_token() {
  if (state.regex_rescan_at != 0 || state.at_file_start) [[unlikely]] {
    return read_first_or_rescanned_token();
  }
  const char* p = input.cur;
  // One space is the commonest gap between two tokens; a line break with indentation, more
  // blanks, a comment, a non-ASCII space and the end of input go through read_token_after_gap.
  if (*p == ' ') p++;
  uint8_t first = static_cast<uint8_t>(*p);  // read before the store below, which may alias it
  state.had_line_break = false;
  return read_token_fast<false>(p, first);
}

TokenKind Lexer::read_token_general(const char* p) { return read_token_at(p); }

TokenKind Lexer::read_token_after_gap(const char* p) {
  // Blanks a block at a time; comments and non-ASCII spaces in the skipper.
  bool line_break = false;
  p = lex::skip_blanks(p, line_break);
  state.had_line_break = line_break;
  uint8_t c = static_cast<uint8_t>(*p);
  if ((c == '/' && (p[1] == '/' || p[1] == '*')) || c >= 0x80) {
    input.cur = p;
    skip_whitespace_and_comments();
    p = input.cur;
  }
  if (p >= input.end) [[unlikely]] {
    input.cur = p;
    flush_pending_comments();
    return TokenKind::NoToken;
  }
  return read_token_fast<true>(p, static_cast<uint8_t>(*p));
}

TokenKind Lexer::finish_token_with_comments(SourcePos lo, TokenKind kind) {
  finish_token(lo, kind);
  return kind;
}

TokenKind Lexer::read_first_or_rescanned_token() {
  SourcePos lo;
  LexResult r = TokenKind::NoToken;
  if (state.regex_rescan_at != 0) {
    // The parser asked for the `/` or `/=` it has to be read again as a regular expression; the
    // line-break flag stays the one of that token.
    lo = state.regex_rescan_at;
    r = read_regex(lo);
  } else {
    lo = input.pos();
    if (std::optional<TokenText> line = read_hashbang_line()) {
      // "#!" on the very first bytes; the line break after it counts for the next token.
      state.token_value.set_word(*line);
      token_lo_ = lo;
      finish_token(lo, TokenKind::HashBang);
      return TokenKind::HashBang;
    }
    state.at_file_start = false;
    state.had_line_break = true;
    skip_whitespace_and_comments();
    return read_token_after_blanks();
  }
  TokenKind kind = r.ok() ? r.value() : fail_token(r.error());
  token_lo_ = lo;
  finish_token(lo, kind);
  return kind;
}

LexResult Lexer::read_on_after_comment_line() {
  // The token keeps the start set before the comment line, so its span covers the line; its
  // own texts start where it does.
  if (input.at_end()) return TokenKind::EndOfFile;
  token_flags = 0;
  state.token_start = input.pos();
  return dispatch_byte();
}

LexResult Lexer::dispatch_byte() {
  for (;;) {
    LexResult r = read_token_at_cursor(input.cur, input.peek());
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
  if (angle_stands_alone()) {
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
  if (angle_stands_alone()) {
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
