// String literals and the escape sequences that strings and templates share.

#include "common/utf8.h"
#include "lexer/byte_scan.h"
#include "lexer/char_class.h"
#include "lexer/lexer.h"

namespace quern {

LexResult Lexer::read_string_literal() {
  const char* start = input.cur;
  const uint8_t quote = static_cast<uint8_t>(*start);
  const char* p = start + 1;
  const char* segment = p;  // plain text not yet copied into scratch
  bool cooked = false;      // scratch holds the value read so far
  for (;;) {
    p = lex::find_first(p, [quote](lex::ByteBlock b) { return lex::string_stops(b, quote); });
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == quote) {
      std::string_view value;
      if (cooked) {
        scratch.append(segment, p);
        value = arena.copy(scratch);
      } else {
        value = std::string_view(segment, static_cast<size_t>(p - segment));
      }
      input.cur = p + 1;
      state.token_value.set_str(value,
                                std::string_view(start, static_cast<size_t>(input.cur - start)));
      return TokenKind::StrLit;
    }
    if (c == '\\') {
      if (!cooked) {
        scratch.clear();
        cooked = true;
      }
      scratch.append(segment, p);
      input.cur = p;
      std::optional<uint32_t> cp = QN_TRY(read_escape_sequence(false));
      if (cp) append_wtf8(scratch, *cp);
      p = segment = input.cur;
      continue;
    }
    if (c == 0 && p < input.end) {
      p++;  // a NUL in the text is content
      continue;
    }
    // A line terminator or the end of input before the closing quote: the literal ends here,
    // and the terminator is left for the whitespace skipper.
    input.cur = p;
    emit_lexer_error(input.pos_of(start), SyntaxError(SyntaxErrorKind::UnterminatedStrLit));
    std::string_view value;
    if (cooked) {
      scratch.append(segment, p);
      value = arena.copy(scratch);
    } else {
      value = std::string_view(segment, static_cast<size_t>(p - segment));
    }
    state.token_value.set_str(value, std::string_view(start, static_cast<size_t>(p - start)));
    return TokenKind::StrLit;
  }
}

Result<std::optional<uint32_t>> Lexer::read_escape_sequence(bool in_template) {
  using Cp = std::optional<uint32_t>;
  SourcePos b = input.pos();
  input.cur++;  // the backslash
  if (input.at_end()) return fail_at(b, b, SyntaxError(SyntaxErrorKind::InvalidStrEscape));
  uint8_t c = input.peek();
  switch (c) {
    case '\n':
      input.cur++;
      return Cp();  // a line continuation
    case '\r':
      input.cur += input.peek(1) == '\n' ? 2 : 1;
      return Cp();
    case 'b':
      input.cur++;
      return Cp(0x08);
    case 'f':
      input.cur++;
      return Cp(0x0C);
    case 'n':
      input.cur++;
      return Cp(0x0A);
    case 'r':
      input.cur++;
      return Cp(0x0D);
    case 't':
      input.cur++;
      return Cp(0x09);
    case 'v':
      input.cur++;
      return Cp(0x0B);
    case 'u': {
      Result<CodePointEscape> e = read_code_point_escape();
      if (!e.ok()) {
        // the same error, spanning the whole escape from its backslash
        Error* err = e.error();
        return fail_at(b, input.pos(), err->error);
      }
      return Cp(e.value().value);
    }
    case 'x': {
      input.cur++;
      std::optional<uint32_t> v = QN_TRY(read_hex_digits(2));
      if (!v) return fail_at(b, input.pos(), SyntaxError::bad_character_escape("2 hex characters"));
      return Cp(*v);
    }
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7': {
      uint32_t v = c - '0';
      input.cur++;
      // "\0" not followed by an octal digit is NUL; "\08" is NUL and "8"
      if (v == 0 && !lex::is_oct_digit(input.peek())) return Cp(0);
      if (in_template) return fail_at(b, input.pos(), SyntaxError(SyntaxErrorKind::LegacyOctal));
      emit_lexer_strict_error(b, SyntaxError(SyntaxErrorKind::LegacyOctal));
      // up to three digits, at most 0o377: "\400" is " " and "0"
      if (lex::is_oct_digit(input.peek())) {
        v = v * 8 + (input.peek() - '0');
        input.cur++;
        if (v < 32 && lex::is_oct_digit(input.peek())) {
          v = v * 8 + (input.peek() - '0');
          input.cur++;
        }
      }
      return Cp(v);
    }
    default:
      break;
  }
  if (c < 0x80) {
    // "\'", "\\", "\8", "\q": the character itself
    input.cur++;
    return Cp(c);
  }
  size_t len;
  uint32_t cp = decode_code_point(input.cur, input.end, &len);
  input.cur += len;
  if (cp == 0x2028 || cp == 0x2029) return Cp();  // a line continuation
  return Cp(cp);
}

}  // namespace quern
