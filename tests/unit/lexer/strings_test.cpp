/*
 * Checks how string literals are read: the cooked value with its escapes decoded, the raw text
 * with its quotes, and where problems are reported. There are three outcomes. Legacy octal keeps
 * its value and is reported to one of two lists, an unterminated literal stays a StrLit with an
 * error beside it, and a malformed escape turns the token into a LexingError. Errors are recorded
 * while tokens are read, so the tests read first and compare the lists afterwards.
 */
#include <gtest/gtest.h>

#include "lex_helper.h"

namespace quern {
namespace {

using testing::Lex;
using testing::Strings;

struct Case {
  const char* text;
  // A view with a length, because a cooked value may contain NUL, where a C string would end.
  std::string_view value;  // the cooked value's bytes
  Strings errors;
  // Holds what is reported for non-strict code without failing it; rows that omit it expect an
  // empty list.
  Strings module_errors = {};
};

TEST(Strings, ValuesAndEscapes) {
  // Surrogate escapes are joined when a high one meets a low one: D83D and DE00 give 0x10000 +
  // 0x3D * 0x400 + 0x200 = U+1F600, the bytes F0 9F 98 80. A lone one keeps its three-byte form.
  // Octal escapes stop before the value would pass 255: \377 is U+00FF, but \400 is \40, a space,
  // followed by "0", and \1234 is \123, "S", followed by "4". Their error span 1..3 covers the
  // backslash and the first digit, however many digits follow.
  const Case cases[] = {
      {"'abc'", "abc", {}},
      {"\"it's\"", "it's", {}},
      {"'say \"hi\"'", "say \"hi\"", {}},
      {"''", "", {}},
      // line continuations vanish
      {"'a\\\nb'", "ab", {}},
      {"'a\\\r\nb'", "ab", {}},
      {"'a\\\rb'", "ab", {}},
      {"'a\\\xE2\x80\xA8"
       "b'",
       "ab",
       {}},
      {"'a\\\xE2\x80\xA9"
       "b'",
       "ab",
       {}},
      // U+2028 as written is content
      {"'a\xE2\x80\xA8"
       "b'",
       "a\xE2\x80\xA8"
       "b",
       {}},
      {"'\\b\\f\\n\\r\\t\\v'", "\b\f\n\r\t\v", {}},
      {"'\\x41'", "A", {}},
      {"'\\x4_1'", "A", {}},
      {"'\\u0041\\u{42}'", "AB", {}},
      {"'\\uD83D\\uDE00'", "\xF0\x9F\x98\x80", {}},
      // two braced surrogates joined by the WTF-8 append
      {"'\\u{D83D}\\u{DE00}'", "\xF0\x9F\x98\x80", {}},
      {"'\\uD83D'", "\xED\xA0\xBD", {}},
      {"'\\uDE00\\uD83D'", "\xED\xB8\x80\xED\xA0\xBD", {}},
      // a high surrogate, then a braced escape: read by its own rule, joined when it is low
      {"'\\uD800\\u{EA336}'", "\xED\xA0\x80\xF3\xAA\x8C\xB6", {}},
      {"'\\uDBFF\\u{10000}'", "\xED\xAF\xBF\xF0\x90\x80\x80", {}},
      {"'\\uD83D\\u{DE00}'", "\xF0\x9F\x98\x80", {}},
      {"'\\uD83D\\u{41}'",
       "\xED\xA0\xBD"
       "A",
       {}},
      {"'\\u{0D800}'", "\xED\xA0\x80", {}},
      {"'\\'\\\"\\\\\\`\\$'", "'\"\\`$", {}},
      {"'\\8\\9\\q\\\xC3\xA9'", "89q\xC3\xA9", {}},
      {"'\\0'", std::string_view("\0", 1), {}},
      // legacy octal escapes: their value, reported for strict code only
      {"'\\101'", "A", {}, {"LegacyOctal 1..3"}},
      {"'\\377'", "\xC3\xBF", {}, {"LegacyOctal 1..3"}},
      {"'\\400'", " 0", {}, {"LegacyOctal 1..3"}},
      {"'\\1234'", "S4", {}, {"LegacyOctal 1..3"}},
      {"'\\00'", std::string_view("\0", 1), {}, {"LegacyOctal 1..3"}},
      {"'\\7'", "\x07", {}, {"LegacyOctal 1..3"}},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    std::optional<Token> t = lex.next();
    ASSERT_TRUE(t) << c.text;
    ASSERT_EQ(t->kind, TokenKind::StrLit) << c.text;
    EXPECT_EQ(lex.off(t->hi), strlen(c.text)) << c.text;
    EXPECT_EQ(lex.text(), c.value) << c.text;
    EXPECT_EQ(lex.raw(), c.text) << "the raw text keeps the quotes";
    EXPECT_EQ(lex.errors(), c.errors) << c.text;
    EXPECT_EQ(lex.module_errors(), c.module_errors) << c.text;
  }
}

TEST(Strings, NulValues) {
  Lex lex("'\\0' '\\08' 'a\\0b'");
  lex.next();
  // The length is given because a std::string built from the bare literal would stop at the NUL
  // and come out empty.
  EXPECT_EQ(lex.text(), std::string("\0", 1));
  lex.next();
  EXPECT_EQ(lex.text(), std::string("\0"
                                    "8",
                                    2))
      << "no error: an 8 after a NUL is text";
  lex.next();
  EXPECT_EQ(lex.text(), std::string("a\0b", 3));
  EXPECT_TRUE(lex.errors().empty());
  EXPECT_TRUE(lex.module_errors().empty());
}

TEST(Strings, LegacyOctalInStrictCode) {
  // The mode picks the list: strict code gets the error in errors(), where muting suppresses it,
  // while sloppy code gets it in module_errors(), which muting leaves alone.
  Lex strict("'\\1'", syntax::kCheckOptions, ctx::Strict);
  strict.all();
  EXPECT_EQ(strict.errors(), Strings{"LegacyOctal 1..3"});
  Lex strict_muted("'\\1'", syntax::kCheckOptions, ctx::Strict | ctx::MuteErrors);
  strict_muted.all();
  EXPECT_TRUE(strict_muted.errors().empty());
  Lex sloppy_muted("'\\1'", syntax::kCheckOptions, ctx::MuteErrors);
  sloppy_muted.all();
  EXPECT_EQ(sloppy_muted.module_errors(), Strings{"LegacyOctal 1..3"});
}

TEST(Strings, Unterminated) {
  struct Unterminated {
    const char* text;
    const char* tokens;
    Strings errors;
  };
  // The line terminator is not part of the literal. In "'abc\nx" the string ends at 4, before the
  // newline, so "x" at 5..6 still carries the line-break flag.
  const Unterminated cases[] = {
      {"'abc\nx",
       R"(StrLit 0..4 nl Str { value: "abc", raw: "'abc" } | Identifier 5..6 nl Word("x"))",
       {"UnterminatedStrLit 0..4"}},
      {"'ab\\ncd",
       R"(StrLit 0..7 nl Str { value: "ab\ncd", raw: "'ab\\ncd" })",
       {"UnterminatedStrLit 0..7"}},
      {"\"a\r\n", R"(StrLit 0..2 nl Str { value: "a", raw: "\"a" })", {"UnterminatedStrLit 0..2"}},
      {"'", R"(StrLit 0..1 nl Str { value: "", raw: "'" })", {"UnterminatedStrLit 0..1"}},
      {"'a\"", R"(StrLit 0..3 nl Str { value: "a\"", raw: "'a\"" })", {"UnterminatedStrLit 0..3"}},
      // a backslash at the very end is no unterminated string but a bad escape
      {"'abc\\", R"(LexingError 0..5 nl InvalidStrEscape 4..4)", {}},
  };
  for (const Unterminated& c : cases) {
    Lex lex(c.text);
    EXPECT_EQ(lex.described(), c.tokens) << c.text;
    EXPECT_EQ(lex.errors(), c.errors) << c.text;
  }
}

TEST(Strings, BadEscapesFailTheToken) {
  struct Bad {
    const char* text;
    const char* first;
  };
  // The token ends where its escape went wrong, while the inner span starts at the backslash.
  // "'\x4'" fails at the quote, giving 0..4, and "'\xZZ'" at the first Z, giving 0..3. Just the
  // first token is compared, since the remainder is then read as ordinary source.
  const Bad cases[] = {
      {"'\\x4'",
       R"(LexingError 0..4 nl BadCharacterEscapeSequence { expected: "2 hex characters" } 1..4)"},
      {"'\\xZZ'",
       R"(LexingError 0..3 nl BadCharacterEscapeSequence { expected: "2 hex characters" } 1..3)"},
      {"'\\u12'",
       R"(LexingError 0..5 nl BadCharacterEscapeSequence { expected: "4 hex characters" } 1..5)"},
      {"'\\u{110000}'",
       R"(LexingError 0..10 nl BadCharacterEscapeSequence { expected: "1-6 hex characters in the range 0 to 10FFFF." } 1..10)"},
      {"'\\u{41'", R"(LexingError 0..6 nl InvalidUnicodeEscape 1..6)"},
  };
  for (const Bad& c : cases) {
    Lex lex(c.text);
    EXPECT_EQ(lex.next_described(), c.first) << c.text;
  }
}

TEST(Strings, TextWithoutEscapesIsASliceOfTheSource) {
  Lex lex("'a long string literal'");
  lex.next();
  const TokenValue& v = lex->state.token_value;
  // The value points one byte into the raw text, past the opening quote, so nothing was copied.
  EXPECT_EQ(v.text.data, v.raw.data + 1);
  EXPECT_FALSE(v.text.thread_store);
}

}  // namespace
}  // namespace quern
