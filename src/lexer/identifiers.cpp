// Words: identifiers, keywords and contextual words, `\u` escapes and their hex digits.

#include <algorithm>
#include <array>

#include "common/assert.h"
#include "common/unicode.h"
#include "common/utf8.h"
#include "lexer/byte_scan.h"
#include "lexer/char_class.h"
#include "lexer/keyword_table.h"
#include "lexer/lexer.h"

namespace quern {

namespace {

bool is_identifier_part_cp(uint32_t cp) {
  return cp < 0x80 ? lex::is_ascii_id_part(static_cast<uint8_t>(cp)) : is_id_continue(cp);
}

}  // namespace

TokenKind match_keyword(std::string_view word) {
  if (word.empty() || word.size() > lex::kMaxKeywordLen) return TokenKind::NoToken;
  char buf[16] = {};
  std::copy(word.begin(), word.end(), buf);
  return lex::match_keyword_padded(buf, word.size());
}

bool is_keyword_reserved_in_ctx(TokenKind kind, ContextFlags c) {
  switch (kind) {
    case TokenKind::AwaitKw:
      return (c & (ctx::InAsync | ctx::InClassStaticBlock | ctx::Strict)) != 0;
    case TokenKind::LetKw:
    case TokenKind::StaticKw:
    case TokenKind::ImplementsKw:
    case TokenKind::InterfaceKw:
    case TokenKind::PackageKw:
    case TokenKind::PrivateKw:
    case TokenKind::ProtectedKw:
    case TokenKind::PublicKw:
      return (c & ctx::Strict) != 0;
    case TokenKind::YieldKw:
      return (c & (ctx::InGenerator | ctx::Strict)) != 0;
    case TokenKind::EnumKw:
      return true;
    default:
      // break (77) to with (112), except let (98)
      return code(kind) >= code(TokenKind::BreakKw) && code(kind) <= code(TokenKind::WithKw);
  }
}

// ---- Words -------------------------------------------------------------------------------------

LexResult Lexer::read_word_token() {
  const char* start = input.cur;
  const char* p = lex::skip_word_bytes(start + 1);
  input.cur = p;
  uint8_t stop = static_cast<uint8_t>(*p);
  if (stop == '\\' || stop >= 0x80) [[unlikely]] {
    return read_word_token_slow(start);
  }
  std::string_view text(start, static_cast<size_t>(p - start));
  TokenKind kind = lex::match_keyword_padded(start, text.size());
  if (kind != TokenKind::NoToken) return kind;
  state.token_value.set_word(text);
  return TokenKind::Identifier;
}

LexResult Lexer::read_word_token_slow(const char* start) {
  Word w = QN_TRY(read_word_slow(start));
  TokenKind kind = match_keyword(w.text);
  if (kind == TokenKind::NoToken) {
    // The Escaped flag is left clear here: only words read by read_identifier carry it.
    state.token_value.set_word(w.escaped ? stable_text(w.text) : TokenText::of(w.text));
    return TokenKind::Identifier;
  }
  if (w.escaped && is_keyword_reserved_in_ctx(kind, ctx)) {
    // "aw\u0061it" in async code: a reserved word may not be written with an escape
    return fail_at(input.pos_of(start), input.pos(),
                   SyntaxError::with_atom(SyntaxErrorKind::EscapeInReservedWord,
                                          intern_thread(w.text, atoms)));
  }
  return kind;
}

LexResult Lexer::read_identifier() {
  const char* start = input.cur;
  if (lex::is_ascii_id_start(static_cast<uint8_t>(*start))) {
    // "Foo", "$x", "_y": plain ASCII words need no decoding
    const char* p = lex::skip_word_bytes(start + 1);
    uint8_t stop = static_cast<uint8_t>(*p);
    if (stop != '\\' && stop < 0x80) [[likely]] {
      input.cur = p;
      state.token_value.set_word(std::string_view(start, static_cast<size_t>(p - start)));
      return TokenKind::Identifier;
    }
  }
  Word w = QN_TRY(scan_identifier_chars());
  if (w.escaped) {
    token_flags |= token_flags::Escaped;
    state.token_value.set_word(stable_text(w.text));
  } else {
    state.token_value.set_word(w.text);
  }
  return TokenKind::Identifier;
}

Result<Lexer::Word> Lexer::scan_identifier_chars() {
  const char* start = input.cur;
  if (!lex::is_ascii_id_start(static_cast<uint8_t>(*start))) return read_word_slow(start);
  const char* p = lex::skip_word_bytes(start + 1);
  input.cur = p;
  uint8_t stop = static_cast<uint8_t>(*p);
  // The plain prefix is the same text either way, so the slow reader goes on from the stop.
  if (stop == '\\' || stop >= 0x80) return read_word_slow(start);
  return Word{std::string_view(start, static_cast<size_t>(p - start)), false};
}

Result<Lexer::Word> Lexer::read_word_slow(const char* word_start) {
  bool escaped = false;
  const char* segment = word_start;  // plain text not yet copied into scratch
  for (;;) {
    uint8_t c = input.peek();
    if (lex::is_ascii_id_part(c)) {
      input.cur++;
      continue;
    }
    if (c >= 0x80) {
      size_t len;
      uint32_t cp = decode_code_point(input.cur, input.end, &len);
      if (!is_id_continue(cp)) break;
      input.cur += len;
      continue;
    }
    if (c != '\\') break;
    SourcePos backslash = input.pos();
    const char* backslash_ptr = input.cur;
    input.cur++;
    if (input.at_end() || input.peek() != 'u') {
      return fail_at(backslash, backslash, SyntaxError(SyntaxErrorKind::ExpectedUnicodeEscape));
    }
    if (!escaped) {
      scratch.clear();
      escaped = true;
    }
    scratch.append(segment, backslash_ptr);
    CodePointEscape e = QN_TRY(read_code_point_escape());
    switch (e.kind) {
      case CodePointEscape::Kind::Char:
        // Every escaped character must be an identifier part, also the first of the word:
        // "\u0031a" is the identifier "1a".
        if (!is_identifier_part_cp(e.value)) {
          emit_lexer_error(backslash, SyntaxError(SyntaxErrorKind::InvalidIdentChar));
        }
        append_utf8(scratch, e.value);
        break;
      case CodePointEscape::Kind::SurrogatePair:
        append_utf8(scratch, e.value);
        emit_lexer_error(backslash, SyntaxError(SyntaxErrorKind::InvalidIdentChar));
        break;
      case CodePointEscape::Kind::LoneSurrogate: {
        // kept as the text of the escape, with upper-case digits
        static constexpr char kHex[] = "0123456789ABCDEF";
        scratch += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) scratch += kHex[(e.value >> shift) & 0xF];
        emit_lexer_error(backslash, SyntaxError(SyntaxErrorKind::InvalidIdentChar));
        break;
      }
    }
    segment = input.cur;
  }
  if (!escaped)
    return Word{std::string_view(word_start, static_cast<size_t>(input.cur - word_start)), false};
  scratch.append(segment, input.cur);
  return Word{scratch, true};
}

std::optional<uint32_t> Lexer::peek_second_char() const {
  const char* p = input.cur;
  if (p >= input.end) return std::nullopt;
  size_t len;
  decode_code_point(p, input.end, &len);
  p += len;
  if (p >= input.end) return std::nullopt;
  return decode_code_point(p, input.end, &len);
}

// ---- Escapes -----------------------------------------------------------------------------------

Result<Lexer::CodePointEscape> Lexer::read_code_point_escape() {
  input.cur++;  // the u
  bool braced = input.peek() == '{';
  if (braced) input.cur++;
  const char* s = input.cur;
  std::string_view no_digits = braced ? "1-6 hex characters" : "4 hex characters";
  auto bad = [&](SourcePos lo, std::string_view expected) {
    return fail_at(lo, input.pos(), SyntaxError::bad_character_escape(expected));
  };
  // "\u{...}" ends with "}"
  auto close = [&](CodePointEscape e) -> Result<CodePointEscape> {
    if (braced) {
      if (input.peek() != '}') {
        return fail_at(input.pos_of(s), input.pos(),
                       SyntaxError(SyntaxErrorKind::InvalidUnicodeEscape));
      }
      input.cur++;
    }
    return e;
  };

  Result<std::optional<uint32_t>> digits = read_hex_digits(braced ? 0 : 4);
  if (!digits.ok() || !digits.value()) return bad(input.pos(), no_digits);
  uint32_t v = *digits.value();
  if (v >= 0x110000) {
    return bad(input.pos(),
               braced ? "1-6 hex characters in the range 0 to 10FFFF." : "4 hex characters");
  }
  if (v < 0xD800 || v > 0xDFFF) return close({CodePointEscape::Kind::Char, v});

  // A surrogate. "\u{D800}", "\u{0D800}" stay lone here (a low surrogate that follows joins them
  // when the cooked text is built); reading four digits again after the brace would take "0D80"
  // and reject valid text.
  if (braced) return close({CodePointEscape::Kind::LoneSurrogate, v});
  uint32_t high = v;
  // A high surrogate joins a low one written as the next escape, in either form: "\uD83D\uDE00",
  // "\uD83D\u{DE00}". Any other next escape ("\uD800\u{EA336}") is left for the next read.
  if (high <= 0xDBFF && input.peek() == '\\' && peek_second_char() == uint32_t('u')) {
    const char* second = input.cur;
    input.cur += 2;
    std::optional<uint32_t> low;
    if (input.peek() == '{') {
      low = read_braced_escape_quietly();
    } else {
      low = QN_TRY(read_hex_digits(4));
      if (!low) return bad(input.pos_of(s), no_digits);
    }
    if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
      uint32_t cp = 0x10000 + (high - 0xD800) * 0x400 + (*low - 0xDC00);
      return CodePointEscape{CodePointEscape::Kind::SurrogatePair, cp};
    }
    input.cur = second;
  }
  return CodePointEscape{CodePointEscape::Kind::LoneSurrogate, high};
}

std::optional<uint32_t> Lexer::read_braced_escape_quietly() {
  // What this read records is dropped when the escape is no low surrogate: it is read again,
  // and reported, as an escape of its own.
  size_t errors_before = errors.errors.size();
  std::optional<uint32_t> out;
  input.cur++;  // {
  Result<std::optional<uint32_t>> d = read_hex_digits(0);
  if (d.ok() && d.value() && input.peek() == '}') {
    input.cur++;
    out = *d.value();
  }
  if (!out || *out < 0xDC00 || *out > 0xDFFF) errors.errors.resize(errors_before);
  return out;
}

Result<std::optional<uint32_t>> Lexer::read_hex_digits(size_t count) {
  SourcePos digits_start = input.pos();
  uint32_t value = 0;
  size_t n = 0;
  bool after_digit = false;
  for (;;) {
    if (count != 0 && n == count) break;
    uint8_t c = input.peek();
    if (c == '_') {
      // "\u00_41": a separator between two digits is silent
      if (!after_digit || !lex::is_hex_digit(input.peek(1))) {
        emit_lexer_error(
            digits_start,
            SyntaxError(SyntaxErrorKind::NumericSeparatorIsAllowedOnlyBetweenTwoDigits));
      }
      input.cur++;
      after_digit = false;
      continue;
    }
    if (!lex::is_hex_digit(c)) break;
    if (value > 0x0FFFFFFF) {
      return fail_at(state.token_start, state.token_start,
                     SyntaxError(SyntaxErrorKind::InvalidUnicodeEscape));
    }
    value = value * 16 + lex::hex_value(c);
    n++;
    input.cur++;
    after_digit = true;
  }
  if (n == 0 || (count != 0 && n < count)) return std::optional<uint32_t>();
  return std::optional<uint32_t>(value);
}

}  // namespace quern
