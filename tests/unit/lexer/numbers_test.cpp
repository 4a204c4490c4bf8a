/*
 * Checks how numeric literals are read: their value, raw text, extent and reports. Most tests walk
 * a table and give each row a lexer of its own, so errors of one literal cannot show up in the
 * next. Malformed literals are checked as whole token sequences, because what matters there is
 * also where lexing resumes. Random decimals are compared with strtod, and the remaining tests
 * cover where raw texts are stored, how context and options change the reports, and very long
 * digit runs.
 */
#include <gtest/gtest.h>

#include "unit/random.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "lex_helper.h"

namespace quern {
namespace {

using testing::Lex;
using testing::Strings;

// One literal and what reading it must leave behind. The two lists default to empty, so a row
// without them asserts that nothing was reported; module_errors are the reports held back because
// the code is not known to be a module.
struct Case {
  const char* text;
  double value;
  Strings errors = {};
  Strings module_errors = {};
};

// The expected value of literals too large for a double, such as 1e400.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Values are compared exactly, so the rows also pin rounding: 9007199254740993 is 2^53 + 1,
// halfway between two doubles, and goes to the even one, 2^53. A leading zero means octal only
// while all digits are below 8: 017 is 1 * 8 + 7 = 15, but 019 is decimal 19. A misplaced
// separator is reported and skipped, so 1__0 still yields 10.
TEST(Numbers, DecimalForms) {
  const Case cases[] = {
      {"0", 0},
      {"7", 7},
      {"1.", 1},
      {"1.50", 1.5},
      {"0.0", 0},
      {"0.5", 0.5},
      {".5", 0.5},
      {"1e3", 1000},
      {"1E+3", 1000},
      {"25e-1", 2.5},
      {"0e3", 0},
      {"123456789012345", 123456789012345.0},
      // sixteen characters and more: nearest double
      {"9007199254740993", 9007199254740992.0},
      {"18446744073709551617", 18446744073709551616.0},
      {"0.1", 0.1},
      {"1e400", kInf},
      {"1e-400", 0},
      {"0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
       0},
      {"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
       kInf},
      {"1e-99999999999999999999999", 0},
      {"1e99999999999999999999999", kInf},
      // separators
      {"1_000", 1000},
      {"1_000.000_5e1_0", 1000.0005e10},
      {"1_", 1, {"NumericSeparatorIsAllowedOnlyBetweenTwoDigits 0..1"}},
      {"1__0",
       10,
       {"NumericSeparatorIsAllowedOnlyBetweenTwoDigits 0..1",
        "NumericSeparatorIsAllowedOnlyBetweenTwoDigits 0..2"}},
      {"1._5", 1.5, {"NumericSeparatorIsAllowedOnlyBetweenTwoDigits 2..2"}},
      {"1e_5", 1e5, {"NumericSeparatorIsAllowedOnlyBetweenTwoDigits 2..2"}},
      {"1e+_5", 1e5, {"NumericSeparatorIsAllowedOnlyBetweenTwoDigits 3..3"}},
      // legacy forms
      {"08", 8, {}, {"LegacyDecimal 0..2"}},
      {"019", 19, {}, {"LegacyDecimal 0..3"}},
      {"08.5", 8.5, {}, {"LegacyDecimal 0..2"}},
      {"0_9", 9, {}, {"LegacyDecimal 0..3"}},
      {"017", 15, {"TS1085 0..3"}, {"LegacyOctal 0..3"}},
      {"00", 0, {"TS1085 0..2"}, {"LegacyOctal 0..2"}},
      {"0_1", 1, {"TS1085 0..3"}, {"LegacyOctal 0..3"}},
      {"0_",
       0,
       {"NumericSeparatorIsAllowedOnlyBetweenTwoDigits 0..1", "TS1085 0..2"},
       {"LegacyOctal 0..2"}},
      {"0777777777777777777777", 9223372036854775807.0, {"TS1085 0..22"}, {"LegacyOctal 0..22"}},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    std::optional<Token> t = lex.next();
    ASSERT_TRUE(t) << c.text;
    ASSERT_EQ(t->kind, TokenKind::NumLit) << c.text << " " << lex.describe(*t);
    // The literal must take up the whole text; a number cut short would otherwise pass whenever
    // its value happened to match.
    EXPECT_EQ(lex.off(t->hi), strlen(c.text)) << c.text;
    EXPECT_EQ(lex.num(), c.value) << c.text;
    // Zero and negative zero compare equal, so the check above cannot tell them apart.
    EXPECT_FALSE(std::signbit(lex.num()));
    // The raw text keeps separators, prefix and letter case: 1_000 has the value 1000 but stays
    // 1_000 here.
    EXPECT_EQ(lex.raw(), c.text);
    EXPECT_EQ(lex.errors(), c.errors) << c.text;
    EXPECT_EQ(lex.module_errors(), c.module_errors) << c.text;
    EXPECT_EQ(lex.next(), std::nullopt) << c.text;
  }
}

// Separator spans start after the two-character prefix: 0x1_ reports 2..3, where the decimal 1_
// reports 0..1. For rounding, 0x20000000000003 is 2^53 + 3, halfway between 9007199254740994 and
// 9007199254740996, and ends at the latter, whose significand is even.
TEST(Numbers, RadixForms) {
  const Case cases[] = {
      {"0x1F", 31},
      {"0X1f", 31},
      {"0b101", 5},
      {"0B1", 1},
      {"0o17", 15},
      {"0O7_7", 63},
      {"0xFFFF_FFFF", 4294967295.0},
      {"0x_1", 1, {"NumericSeparatorIsAllowedOnlyBetweenTwoDigits 2..2"}},
      {"0b_1", 1, {"NumericSeparatorIsAllowedOnlyBetweenTwoDigits 2..2"}},
      {"0x1_", 1, {"NumericSeparatorIsAllowedOnlyBetweenTwoDigits 2..3"}},
      // thirteen hex digits are exact; more go digit by digit with one rounding each
      {"0xFFFFFFFFFFFFF", 4503599627370495.0},
      {"0x1FFFFFFFFFFFFF", 9007199254740991.0},
      {"0x20000000000001", 9007199254740992.0},
      {"0x20000000000003", 9007199254740996.0},
      {"0xFFFFFFFFFFFFFFFFFFFF", 1208925819614629174706176.0},
      {"0b11111111111111111111111111111111111111111111111111111", 9007199254740991.0},
      {"0o777777777777777777", 18014398509481983.0},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    std::optional<Token> t = lex.next();
    ASSERT_TRUE(t) << c.text;
    ASSERT_EQ(t->kind, TokenKind::NumLit) << lex.describe(*t);
    EXPECT_EQ(lex.num(), c.value) << c.text;
    EXPECT_EQ(lex.raw(), c.text);
    EXPECT_FALSE(lex->state.token_value.raw.thread_store) << "radix texts go to the call's table";
    EXPECT_EQ(lex.errors(), c.errors) << c.text;
  }
}

// Values are compared as decimal strings, since a double could not hold the 30-digit row exactly.
// The raw text includes the final n.
TEST(Numbers, BigInts) {
  struct Big {
    const char* text;
    const char* decimal;
    Strings errors = {};
  };
  const Big cases[] = {
      {"1n", "1"},        {"0n", "0"},
      {"1_000n", "1000"}, {"0x_1n", "1", {"NumericSeparatorIsAllowedOnlyBetweenTwoDigits 2..2"}},
      {"0xFFn", "255"},   {"0b1010n", "10"},
      {"0o777n", "511"},  {"123456789012345678901234567890n", "123456789012345678901234567890"},
  };
  for (const Big& c : cases) {
    Lex lex(c.text);
    std::optional<Token> t = lex.next();
    ASSERT_TRUE(t) << c.text;
    ASSERT_EQ(t->kind, TokenKind::BigIntLit) << lex.describe(*t);
    EXPECT_EQ(lex->state.token_value.bigint.to_decimal(), c.decimal) << c.text;
    EXPECT_EQ(lex.raw(), c.text);
    EXPECT_FALSE(lex->state.token_value.raw.thread_store);
    EXPECT_EQ(lex.errors(), c.errors) << c.text;
  }
}

// A word starting right after a number turns the number into a LexingError with an empty span at
// the offending character, and lexing resumes there: 3in gives an error over 0..1 and then the
// keyword at 1..3. Legacy octals take no fraction, so 017.5 splits into 15 and 0.5, while the
// decimal 08.5 is a single number. An exponent without digits gets a different error at the end of
// input than before another character.
TEST(Numbers, FailuresAndNeighbours) {
  struct Seq {
    const char* text;
    const char* tokens;
  };
  const Seq cases[] = {
      {"1..toString",
       R"(NumLit 0..2 nl Num { value: 1.0, raw: "1." } | Dot 2..3 | Identifier 3..11 Word("toString"))"},
      {"1.toString",
       R"(LexingError 0..2 nl IdentAfterNum 2..2 | Identifier 2..10 Word("toString"))"},
      {"3in", R"(LexingError 0..1 nl IdentAfterNum 1..1 | InKw 1..3)"},
      {"1.5n", R"(LexingError 0..3 nl IdentAfterNum 3..3 | Identifier 3..4 Word("n"))"},
      {"1e3n", R"(LexingError 0..3 nl IdentAfterNum 3..3 | Identifier 3..4 Word("n"))"},
      {"017n", R"(LexingError 0..3 nl IdentAfterNum 3..3 | Identifier 3..4 Word("n"))"},
      {"00n", R"(LexingError 0..2 nl IdentAfterNum 2..2 | Identifier 2..3 Word("n"))"},
      {"08n", R"(LexingError 0..2 nl IdentAfterNum 2..2 | Identifier 2..3 Word("n"))"},
      {"0x1g", R"(LexingError 0..3 nl IdentAfterNum 3..3 | Identifier 3..4 Word("g"))"},
      {"1\xC3\xA9", R"(LexingError 0..1 nl IdentAfterNum 1..1 | Identifier 1..3 Word("é"))"},
      // a backslash does not count: the escape starts the next token
      {"1\\u0061", R"(NumLit 0..1 nl Num { value: 1.0, raw: "1" } | Identifier 1..7 Word("a"))"},
      {"017.5",
       R"(NumLit 0..3 nl Num { value: 15.0, raw: "017" } | NumLit 3..5 Num { value: 0.5, raw: ".5" })"},
      {"0x", R"(LexingError 0..2 nl ExpectedDigit { radix: 16 } 2..2)"},
      {"0xg",
       R"(LexingError 0..2 nl ExpectedDigit { radix: 16 } 2..2 | Identifier 2..3 Word("g"))"},
      {"0b2",
       R"(LexingError 0..2 nl ExpectedDigit { radix: 2 } 2..2 | NumLit 2..3 Num { value: 2.0, raw: "2" })"},
      {"0b12",
       R"(NumLit 0..3 nl Num { value: 1.0, raw: "0b1" } | NumLit 3..4 Num { value: 2.0, raw: "2" })"},
      {"0o_", R"(LexingError 0..3 nl ExpectedDigit { radix: 8 } 2..3)"},
      {"1e", R"(LexingError 0..2 nl NumLitTerminatedWithExp 2..2)"},
      {".5e", R"(LexingError 0..3 nl NumLitTerminatedWithExp 3..3)"},
      {".5e;", R"(LexingError 0..3 nl ExpectedDigit { radix: 10 } 3..3 | Semi 3..4)"},
      {"1e+", R"(LexingError 0..3 nl ExpectedDigit { radix: 10 } 3..3)"},
      {"1ex",
       R"(LexingError 0..2 nl ExpectedDigit { radix: 10 } 2..2 | Identifier 2..3 Word("x"))"},
      {".x", R"(Dot 0..1 nl | Identifier 1..2 Word("x"))"},
  };
  for (const Seq& c : cases) {
    // Each token is rendered before the next one is read, because its value or error lives in the
    // lexer's single value slot.
    Lex lex(c.text);
    EXPECT_EQ(lex.described(), c.tokens) << c.text;
  }
}

TEST(Numbers, ShortDecimalsAreTheNearestDoubles) {
  // Digits, a point and an exponent on both sides of the limits of exact arithmetic (2^53, 10^22),
  // each value compared with the C library's correctly rounded conversion.
  testing_support::Xorshift next(0x9E3779B97F4A7C15ull);
  for (int round = 0; round < 20000; round++) {
    // The random shift varies the length, from one digit up to the 20 digits of a full 64-bit
    // value.
    std::string digits = std::to_string(next() >> (next() % 64));
    std::string text = digits;
    // Both ends are possible: point 0 gives a form like .123, and point equal to the digit count
    // gives 123. with nothing after it.
    size_t point = next() % (digits.size() + 1);
    if (next() % 4 != 0) text.insert(point, ".");
    // leading zeros only after "0." ("0012" is a legacy octal)
    if (next() % 3 == 0) text = "0." + std::string(next() % 4, '0') + digits;
    // About a third of the texts get an exponent from 0 to 39, unsigned, negative or positive, so
    // powers on both sides of 10^22 occur.
    if (next() % 3 == 0) {
      text += next() % 2 ? "e" : "E";
      int kind = next() % 3;
      if (kind == 1) text += '-';
      if (kind == 2) text += '+';
      text += std::to_string(next() % 40);
    }
    Lex lex(text);
    ASSERT_EQ(lex.next()->kind, TokenKind::NumLit) << text;
    // Exact equality, not a tolerance: a result one unit off in the last place fails.
    EXPECT_EQ(lex.num(), std::strtod(text.c_str(), nullptr)) << text;
  }
}

// The flag is read after each token because the next number overwrites the slot. The four literals
// are a decimal, a legacy decimal, a hex number and a legacy octal, in that order.
TEST(Numbers, RawTextsOfDecimalsGoToTheThreadStore) {
  Lex lex("1.5 08 0x1F 017");
  lex.next();
  EXPECT_TRUE(lex->state.token_value.raw.thread_store);
  lex.next();
  EXPECT_TRUE(lex->state.token_value.raw.thread_store) << "legacy decimals too";
  lex.next();
  EXPECT_FALSE(lex->state.token_value.raw.thread_store);
  lex.next();
  EXPECT_FALSE(lex->state.token_value.raw.thread_store) << "legacy octals go to the call's table";
}

TEST(Numbers, StrictAndMutedReports) {
  // A separator report is dropped under MuteErrors; a legacy octal in sloppy code is held back
  // even then.
  Lex muted("017 1__0", syntax::kCheckOptions, ctx::MuteErrors);
  muted.all();
  EXPECT_TRUE(muted.errors().empty());
  EXPECT_EQ(muted.module_errors(), Strings{"LegacyOctal 0..3"});

  // In module code the legacy reports are not held back but land in the main list, in source
  // order.
  Lex module("017 08", syntax::kCheckOptions, ctx::InModule);
  module.all();
  EXPECT_EQ(module.errors(), (Strings{"TS1085 0..3", "LegacyOctal 0..3", "LegacyDecimal 4..6"}));

  Lex js("017", syntax::JSX);
  js.all();
  EXPECT_TRUE(js.errors().empty()) << "TS1085 only with TypeScript";
  Lex es3_lexer_text("017");
  // The target has to be set before the first token is read, since the report is decided during
  // lexing.
  es3_lexer_text->target = TargetVersion::Es3;
  es3_lexer_text.all();
  EXPECT_TRUE(es3_lexer_text.errors().empty()) << "nor for the oldest edition";
}

// Nothing is timed here: with 2^20 digits, work that grows with the square of the length would
// take about 2^40 steps and show up as a test that hardly ends. Both values lie far above the
// largest double, hence infinity.
TEST(Numbers, HugeDigitRunsStayLinear) {
  std::string digits(1 << 20, '7');
  Lex dec(digits);
  dec.next();
  EXPECT_EQ(dec.num(), kInf);
  Lex hex("0x" + std::string(1 << 20, 'f'));
  hex.next();
  EXPECT_EQ(hex.num(), kInf);
  // A leading underscore starts an identifier, so the separators and the final digit all belong to
  // one word.
  Lex sep(std::string(1 << 18, '_') + "1");
  EXPECT_EQ(sep.next()->kind, TokenKind::Identifier) << "a word, not a number";
}

}  // namespace
}  // namespace quern
