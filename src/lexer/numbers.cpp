// Numeric and BigInt literals.

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "common/unicode.h"
#include "common/utf8.h"
#include "lexer/char_class.h"
#include "lexer/lexer.h"

namespace quern {

namespace {

struct DigitRun {
  const char* begin;
  const char* end;
  size_t digits;       // digits of the radix, separators not counted
  bool separator;      // a "_" occurred
  bool eight_or_nine;  // radix 10: an "8" or a "9" occurred
};

/// The class bit of the digits of a radix (2, 8, 10 or 16), tested once per byte of a run.
uint8_t radix_digit_class(int radix) {
  switch (radix) {
    case 2:
      return lex::kBinDigit;
    case 8:
      return lex::kOctDigit;
    case 10:
      return lex::kDecDigit;
    default:
      return lex::kHexDigit;
  }
}

/// The text without its "_" separators, in `buf`; the text itself when it has none.
std::string_view strip_numeric_separators(std::string_view text, bool separator, std::string& buf) {
  if (!separator) return text;
  buf.clear();
  for (char c : text) {
    if (c != '_') buf += c;
  }
  return buf;
}

/// The exact value of up to 19 digits of `radix` (below 2^53 where the callers use it).
uint64_t digits_to_u64(std::string_view digits, int radix) {
  uint64_t v = 0;
  for (char c : digits) v = v * uint64_t(radix) + lex::hex_value(static_cast<uint8_t>(c));
  return v;
}

/// Many digits of a radix: one fused multiply-add per digit, each rounded once.
double accumulate_digits(std::string_view digits, int radix) {
  double v = 0.0;
  for (char c : digits)
    v = std::fma(v, double(radix), double(lex::hex_value(static_cast<uint8_t>(c))));
  return v;
}

/// Whether a decimal literal text (digits, ".", an exponent) whose value lies outside the range
/// of doubles is too large (else it is too small): by the position of its first non-zero digit
/// and its exponent.
bool decimal_overflows(std::string_view text) {
  size_t i = 0;
  int64_t int_digits = 0;  // digits before the point, from the first non-zero one
  int64_t zeros_after_point = 0;
  bool nonzero = false;
  for (; i < text.size() && lex::is_dec_digit(static_cast<uint8_t>(text[i])); i++) {
    if (text[i] != '0') nonzero = true;
    if (nonzero) int_digits++;
  }
  if (i < text.size() && text[i] == '.') {
    for (i++; i < text.size() && lex::is_dec_digit(static_cast<uint8_t>(text[i])); i++) {
      if (!nonzero && text[i] == '0')
        zeros_after_point++;
      else
        nonzero = true;
    }
  }
  int64_t exp = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    i++;
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) i++;
    for (; i < text.size(); i++) {
      if (exp < (int64_t(1) << 40)) exp = exp * 10 + (text[i] - '0');
    }
    if (negative) exp = -exp;
  }
  int64_t magnitude = int_digits > 0 ? int_digits + exp : exp - zeros_after_point;
  return magnitude > 0;
}

/// A decimal literal text (separators removed) to the nearest double, ties to even; beyond the
/// largest double +infinity, below the smallest 0.
double parse_decimal(std::string_view text) {
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    return decimal_overflows(text) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return v;
}

/// The value of a decimal literal text without separators ("1.5", "25e-3", ".5", "1."), when
/// its digits make an integer m of at most 2^53 and its scale is a power of ten p of at most
/// 10^22, both exact doubles: m * p or m / p, rounded once, is then the nearest double, the same
/// as parse_decimal gives. None for any other text.
std::optional<double> exact_short_decimal(std::string_view text) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  uint64_t m = 0;
  int digits = 0;
  int scale = 0;  // the power of ten the digits are multiplied by
  size_t i = 0;
  for (; i < text.size() && lex::is_dec_digit(static_cast<uint8_t>(text[i])); i++, digits++) {
    m = m * 10 + static_cast<uint8_t>(text[i] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    for (i++; i < text.size() && lex::is_dec_digit(static_cast<uint8_t>(text[i])); i++, digits++) {
      m = m * 10 + static_cast<uint8_t>(text[i] - '0');
      scale--;
    }
  }
  if (digits > 19) return std::nullopt;  // m may have wrapped
  if (i < text.size()) {
    // an exponent: "e" or "E", a sign, one to three digits
    i++;
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) i++;
    if (text.size() - i > 3) return std::nullopt;
    int exp = 0;
    for (; i < text.size(); i++) exp = exp * 10 + (text[i] - '0');
    scale += negative ? -exp : exp;
  }
  if (m > (uint64_t(1) << 53) || scale < -22 || scale > 22) return std::nullopt;
  double v = static_cast<double>(m);
  return scale < 0 ? v / kPowers[-scale] : v * kPowers[scale];
}

/// Decimal digits: exactly through 64-bit integers below 16 characters, else as a decimal text.
double decimal_digits_to_f64(std::string_view digits) {
  if (digits.size() < 16) return static_cast<double>(digits_to_u64(digits, 10));
  return parse_decimal(digits);
}

double octal_digits_to_f64(std::string_view digits) {
  if (digits.size() <= 17) return static_cast<double>(digits_to_u64(digits, 8));
  return accumulate_digits(digits, 8);
}

}  // namespace

namespace {

/// Reads a run of digits of `radix` and "_" separators at the cursor. A separator needs a digit of
/// the run directly before and after it; each one that has not is reported over the run's start
/// to the separator.
DigitRun read_digit_run(Lexer& lx, int radix) {
  DigitRun run{lx.input.cur, nullptr, 0, false, false};
  const char* p = lx.input.cur;
  const uint8_t digit_class = radix_digit_class(radix);
  auto is_radix_digit = [digit_class](uint8_t c) {
    return (lex::kCharClasses[c] & digit_class) != 0;
  };
  bool after_digit = false;
  for (;;) {
    uint8_t c = static_cast<uint8_t>(*p);
    if (is_radix_digit(c)) {
      if (c >= '8' && radix == 10 && c <= '9') run.eight_or_nine = true;
      run.digits++;
      after_digit = true;
      p++;
      continue;
    }
    if (c != '_') break;
    run.separator = true;
    if (!after_digit || !is_radix_digit(static_cast<uint8_t>(p[1]))) {
      lx.input.cur = p;
      lx.emit_lexer_error(
          lx.input.pos_of(run.begin),
          SyntaxError(SyntaxErrorKind::NumericSeparatorIsAllowedOnlyBetweenTwoDigits));
    }
    after_digit = false;
    p++;
  }
  lx.input.cur = p;
  run.end = p;
  return run;
}

/// A radix-10 run that must hold a digit.
Result<DigitRun> read_decimal_digits(Lexer& lx) {
  DigitRun run = read_digit_run(lx, 10);
  if (run.digits == 0) {
    return lx.fail_at(lx.input.pos_of(run.begin), lx.input.pos(), SyntaxError::expected_digit(10));
  }
  return run;
}

std::string_view text_between(const char* a, const char* b) {
  return std::string_view(a, static_cast<size_t>(b - a));
}

}  // namespace

Result<void> Lexer::reject_ident_after_number() {
  // "3in", "1.5n", "0x1g": a number may not run into a word; a backslash does not count
  if (!lex::starts_identifier_at(input.cur, input.end)) return {};
  SourcePos at = input.pos();
  return fail_at(at, at, SyntaxError(SyntaxErrorKind::IdentAfterNum));
}

LexResult Lexer::decimal_continuation(const char* start, const char* int_begin, const char* int_end,
                                      bool int_separator) {
  bool separator = int_separator;
  bool plain_integer = true;
  if (input.peek() == '.') {
    input.cur++;
    separator |= read_digit_run(*this, 10).separator;  // may be empty: "1." is complete
    plain_integer = false;
  }
  uint8_t e = input.peek();
  if (e == 'e' || e == 'E') {
    input.cur++;
    if (input.at_end()) {
      return fail_at(input.end_pos, input.end_pos,
                     SyntaxError(SyntaxErrorKind::NumLitTerminatedWithExp));
    }
    if (input.peek() == '+' || input.peek() == '-') input.cur++;
    separator |= QN_TRY(read_decimal_digits(*this)).separator;
    plain_integer = false;
  }
  double value;
  if (plain_integer) {
    value = decimal_digits_to_f64(
        strip_numeric_separators(text_between(int_begin, int_end), separator, scratch));
  } else if (std::optional<double> exact;
             !separator && (exact = exact_short_decimal(text_between(start, input.cur)))) {
    value = *exact;
  } else {
    value =
        parse_decimal(strip_numeric_separators(text_between(start, input.cur), separator, scratch));
  }
  QN_TRY(reject_ident_after_number());
  state.token_value.set_num(value, text_between(start, input.cur), true);
  return TokenKind::NumLit;
}

LexResult Lexer::read_decimal_number() {
  const char* start = input.cur;
  {
    // "1", "42", "1000": fewer than 16 digits, exact in a 64-bit integer, followed by a byte
    // that continues no number and starts no word ("." "e" "n" "_" letters, non-ASCII).
    const char* p = start;
    uint64_t v = 0;
    while (lex::is_dec_digit(static_cast<uint8_t>(*p))) {
      v = v * 10 + static_cast<uint8_t>(*p - '0');
      p++;
    }
    uint8_t stop = static_cast<uint8_t>(*p);
    if (p - start < 16 && stop != '.' && stop < 0x80 && !lex::is_ascii_id_start(stop)) [[likely]] {
      input.cur = p;
      state.token_value.set_num(static_cast<double>(v), text_between(start, p), true);
      return TokenKind::NumLit;
    }
  }
  DigitRun run = QN_TRY(read_decimal_digits(*this));
  if (input.peek() == 'n') {
    input.cur++;
    BigIntValue big{run.begin, static_cast<uint32_t>(run.end - run.begin), 10, false};
    state.token_value.set_bigint(big, TokenText::of(text_between(start, input.cur)));
    return TokenKind::BigIntLit;
  }
  return decimal_continuation(start, run.begin, run.end, run.separator);
}

LexResult Lexer::read_dot_or_number() {
  const char* start = input.cur;
  if (lex::is_dec_digit(input.peek(1))) {
    // ".5": a fraction without integer part, never a BigInt
    return decimal_continuation(start, start, start, false);
  }
  input.cur++;
  if (input.peek() == '.' && input.peek(1) == '.') {
    input.cur += 2;
    return TokenKind::DotDotDot;
  }
  return TokenKind::Dot;
}

LexResult Lexer::read_zero_number() {
  const char* start = input.cur;
  uint8_t next = static_cast<uint8_t>(start[1]);
  if (!lex::is_dec_digit(next) && next != '.' && next < 0x80 && !lex::is_ascii_id_start(next))
      [[likely]] {
    // "0" alone: no radix prefix, fraction, exponent, "n" or legacy digits follow
    input.cur = start + 1;
    state.token_value.set_num(0.0, text_between(start, input.cur), true);
    return TokenKind::NumLit;
  }
  SourcePos start_at = input.pos();
  int radix = 0;
  switch (input.peek(1) | 0x20) {
    case 'b':
      radix = 2;
      break;
    case 'o':
      radix = 8;
      break;
    case 'x':
      radix = 16;
      break;
    default:
      break;
  }
  if (radix != 0) {
    // 0b 0o 0x, in either case
    input.cur += 2;
    SourcePos prefix_end = input.pos();
    auto expected_digit = [radix] {
      return SyntaxError::expected_digit(static_cast<uint8_t>(radix));
    };
    if (input.at_end()) return fail_at(prefix_end, prefix_end, expected_digit());
    DigitRun run = read_digit_run(*this, radix);
    if (run.digits == 0) return fail_at(prefix_end, input.pos(), expected_digit());
    if (input.peek() == 'n') {
      input.cur++;
      BigIntValue big{run.begin, static_cast<uint32_t>(run.end - run.begin),
                      static_cast<uint8_t>(radix), false};
      state.token_value.set_bigint(big, TokenText::of(text_between(start, input.cur)));
      return TokenKind::BigIntLit;
    }
    std::string_view digits =
        strip_numeric_separators(text_between(run.begin, run.end), run.separator, scratch);
    size_t exact_limit = radix == 2 ? 52 : radix == 8 ? 17 : 13;
    double value = digits.size() <= exact_limit ? static_cast<double>(digits_to_u64(digits, radix))
                                                : accumulate_digits(digits, radix);
    QN_TRY(reject_ident_after_number());
    state.token_value.set_num(value, text_between(start, input.cur), false);
    return TokenKind::NumLit;
  }

  // A decimal run that includes the 0 itself.
  DigitRun run = QN_TRY(read_decimal_digits(*this));
  if (run.end - run.begin == 1) {
    if (input.peek() == 'n') {
      input.cur++;
      BigIntValue big{run.begin, 1, 10, false};
      state.token_value.set_bigint(big, TokenText::of(text_between(start, input.cur)));
      return TokenKind::BigIntLit;
    }
    return decimal_continuation(start, run.begin, run.end, false);  // 0 0.5 0e3
  }
  if (run.eight_or_nine) {
    // "08", "019": a legacy decimal, which still takes a fraction and an exponent
    emit_lexer_strict_error(start_at, SyntaxError(SyntaxErrorKind::LegacyDecimal));
    return decimal_continuation(start, run.begin, run.end, run.separator);
  }
  // "017", "00", "0_1": a legacy octal, with no fraction, exponent or "n"
  double value = octal_digits_to_f64(
      strip_numeric_separators(text_between(run.begin, run.end), run.separator, scratch));
  QN_TRY(reject_ident_after_number());
  state.token_value.set_num(value, text_between(start, input.cur), false);
  if ((syntax & syntax::TypeScript) && target != TargetVersion::Es3) {
    emit_lexer_error(start_at, SyntaxError(SyntaxErrorKind::TS1085));
  }
  emit_lexer_strict_error(start_at, SyntaxError(SyntaxErrorKind::LegacyOctal));
  return TokenKind::NumLit;
}

}  // namespace quern
