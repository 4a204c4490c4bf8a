/*
 * Pins the exact text the debug writers produce for spans, syntax marks, strings, characters,
 * literals and doubles. Each writer puts its result into a string passed to it, so the tests run
 * it through one small helper and compare the whole text. The expected texts are spelled out by
 * hand, since a changed escape or a different number of digits is just what these tests must
 * catch.
 */
#include "common/debug_fmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/span.h"

namespace quern {
namespace {

// Hands f an empty string and returns what f left in it. The writers take further arguments of
// different types, so each call wraps its writer in a lambda.
template <class F>
std::string fmt(F f) {
  std::string out;
  f(out);
  return out;
}

TEST(DebugFmt, SpansAndMarks) {
  EXPECT_EQ(fmt([](std::string& o) { span_debug_fmt({3, 7}, o); }), "3..7");
  EXPECT_EQ(fmt([](std::string& o) { span_debug_fmt({0, 0}, o); }), "0..0");
  EXPECT_EQ(fmt([](std::string& o) { span_debug_fmt({5, 5}, o); }), "5..5");
  // The largest 32-bit position must come out as an unsigned number, not as -1.
  EXPECT_EQ(fmt([](std::string& o) { span_debug_fmt({0, UINT32_MAX}, o); }), "0..4294967295");
  EXPECT_EQ(fmt([](std::string& o) { ctxt_debug_fmt({0}, o); }), "#0");
  EXPECT_EQ(fmt([](std::string& o) { ctxt_debug_fmt({12}, o); }), "#12");
}

TEST(DebugFmt, QuotedStrings) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"a", R"~("a")~"},
      {"", R"~("")~"},
      {"say \"hi\"", R"~("say \"hi\"")~"},
      {"back\\slash", R"~("back\\slash")~"},
      {"it's", R"~("it's")~"},
      {std::string_view("\0\t\n\r", 4), R"~("\0\t\n\r")~"},
      {"\x01\x1f\x7f", R"~("\u{1}\u{1f}\u{7f}")~"},
      {"\xC2\xA0", R"~("\u{a0}")~"},     // no-break space (Zs)
      {"e\xCC\x81", R"~("e\u{301}")~"},  // combining acute accent (Grapheme_Extend)
      {"\xCD\x85", R"~("\u{345}")~"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
      {"\xE2\x80\xA8", R"~("\u{2028}")~"},           // line separator (Zl)
      {"\xEF\xBB\xBF", R"~("\u{feff}")~"},           // Cf
      {"\xEE\x80\x80", R"~("\u{e000}")~"},           // private use
      {"\xF0\x9F\x8F\xBB", "\"\xF0\x9F\x8F\xBB\""},  // emoji modifier: printable, not extending
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fmt([&](std::string& o) { debug_str(c.in, o); }), c.out) << c.out;
  }
}

TEST(DebugFmt, Characters) {
  EXPECT_EQ(fmt([](std::string& o) { debug_char('a', o); }), "'a'");
  // The quotes swap roles compared with strings: here the single quote is escaped and the double
  // quote is left alone.
  EXPECT_EQ(fmt([](std::string& o) { debug_char('\'', o); }), R"~('\'')~");
  EXPECT_EQ(fmt([](std::string& o) { debug_char('"', o); }), R"~('"')~");
  EXPECT_EQ(fmt([](std::string& o) { debug_char(0, o); }), R"~('\0')~");
  EXPECT_EQ(fmt([](std::string& o) { debug_char(0x2028, o); }), R"~('\u{2028}')~");
  EXPECT_EQ(fmt([](std::string& o) { debug_char(0xE9, o); }), "'\xC3\xA9'");
}

TEST(DebugFmt, LiteralTextsEscapeOnlyUnpairedSurrogates) {
  // A quote, a backslash and a newline inside the text pass through unchanged, unlike in
  // debug_str.
  EXPECT_EQ(fmt([](std::string& o) { debug_literal("a\"b\\c\nd", o); }), "\"a\"b\\c\nd\"");
  // The bytes ED A0 BD encode the surrogate D83D. It is written in uppercase hex, where debug_str
  // uses lowercase.
  EXPECT_EQ(fmt([](std::string& o) { debug_literal("\xED\xA0\xBD", o); }), R"~("\u{D83D}")~");
  EXPECT_EQ(fmt([](std::string& o) { debug_literal("x\xED\xBF\xBFy", o); }), R"~("x\u{DFFF}y")~");
  // ED 9F BF is U+D7FF, the last code point before the surrogates, and stays as it is.
  EXPECT_EQ(fmt([](std::string& o) { debug_literal("\xED\x9F\xBF", o); }), "\"\xED\x9F\xBF\"");
}

TEST(DebugFmt, Doubles) {
  struct Case {
    double in;
    const char* debug;
    const char* display;  // nullptr: not checked
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The debug form keeps a ".0" on whole numbers and changes to an exponent below 1e-4 and from
  // 1e16 on, with cases on both sides of each bound. The display form has neither the ".0" nor an
  // exponent in these cases. Both must give enough digits to tell neighbouring doubles apart, as
  // 0.1 + 0.2 shows.
  const Case cases[] = {
      {1, "1.0", "1"},
      {0.5, "0.5", "0.5"},
      {0, "0.0", "0"},
      {-0.0, "-0.0", "-0"},
      {1.5, "1.5", "1.5"},
      {16, "16.0", "16"},
      {0.0001, "0.0001", "0.0001"},
      {0.00001, "1e-5", "0.00001"},
      {1e16, "1e16", "10000000000000000"},
      {9999999999999998, "9999999999999998.0", "9999999999999998"},
      {1e21, "1e21", "1000000000000000000000"},
      {123456789012345680, "1.2345678901234568e17", "123456789012345680"},
      {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004"},
      {-2.5e-7, "-2.5e-7", "-0.00000025"},
      {5e-324, "5e-324", nullptr},
      {1.7976931348623157e308, "1.7976931348623157e308", nullptr},
      {inf, "inf", "inf"},
      {-inf, "-inf", "-inf"},
      {std::nan(""), "NaN", "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fmt([&](std::string& o) { debug_f64(c.in, o); }), c.debug) << c.debug;
    // A null pointer must not reach the comparison with a string.
    if (c.display != nullptr) {
      EXPECT_EQ(fmt([&](std::string& o) { display_f64(c.in, o); }), c.display) << c.display;
    }
  }
}

}  // namespace
}  // namespace quern
