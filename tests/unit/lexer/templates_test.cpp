/*
 * Checks how template literals are read in chunks, each with a raw text and a cooked result that
 * is either a text or an error. The lexer does not track whether a closing brace ends a
 * substitution: an ordinary read returns RBrace, and the caller then asks
 * rescan_template_continuation for the next chunk. Bad escapes stay inside the token's value,
 * while running out of input fails the token itself.
 */
#include <gtest/gtest.h>

#include "lex_helper.h"

namespace quern {
namespace {

using testing::Lex;
using testing::Strings;

TEST(Templates, WholeTemplates) {
  struct Case {
    const char* text;
    const char* token;
  };
  const Case cases[] = {
      {"`abc`", R"(NoSubstitutionTemplate 0..5 nl Template { raw: "abc", cooked: Ok("abc") })"},
      {"``", R"(NoSubstitutionTemplate 0..2 nl Template { raw: "", cooked: Ok("") })"},
      {"`$a`", R"(NoSubstitutionTemplate 0..4 nl Template { raw: "$a", cooked: Ok("$a") })"},
      {"`a$`", R"(NoSubstitutionTemplate 0..4 nl Template { raw: "a$", cooked: Ok("a$") })"},
      {"`{}$ {`",
       R"(NoSubstitutionTemplate 0..7 nl Template { raw: "{}$ {", cooked: Ok("{}$ {") })"},
      {"`${", R"(TemplateHead 0..3 nl Template { raw: "", cooked: Ok("") })"},
      // line terminators: CR LF and a lone CR are LF when cooked, as written when raw
      {"`a\r\nb`",
       R"(NoSubstitutionTemplate 0..6 nl Template { raw: "a\r\nb", cooked: Ok("a\nb") })"},
      {"`a\rb`", R"(NoSubstitutionTemplate 0..5 nl Template { raw: "a\rb", cooked: Ok("a\nb") })"},
      {"`a\nb`", R"(NoSubstitutionTemplate 0..5 nl Template { raw: "a\nb", cooked: Ok("a\nb") })"},
      {"`a\xE2\x80\xA8"
       "b`",
       R"(NoSubstitutionTemplate 0..7 nl Template { raw: "a\u{2028}b", cooked: Ok("a\u{2028}b") })"},
      // a line continuation vanishes from the cooked text only
      {"`a\\\nb`",
       R"(NoSubstitutionTemplate 0..6 nl Template { raw: "a\\\nb", cooked: Ok("ab") })"},
      {"`a\\\r\nb`",
       R"(NoSubstitutionTemplate 0..7 nl Template { raw: "a\\\r\nb", cooked: Ok("ab") })"},
      {"`\\n\\x41\\u{42}`",
       R"(NoSubstitutionTemplate 0..14 nl Template { raw: "\\n\\x41\\u{42}", cooked: Ok("\nAB") })"},
      // a high surrogate, then a braced escape that is read by its own rule
      {"`\\uD800\\u{EA336}`",
       R"(NoSubstitutionTemplate 0..17 nl Template { raw: "\\uD800\\u{EA336}", cooked: Ok("\u{d800}\u{ea336}") })"},
      {"`\\0`", R"(NoSubstitutionTemplate 0..4 nl Template { raw: "\\0", cooked: Ok("\0") })"},
      {"`\\8`", R"(NoSubstitutionTemplate 0..4 nl Template { raw: "\\8", cooked: Ok("8") })"},
      {"`\\``", R"(NoSubstitutionTemplate 0..4 nl Template { raw: "\\`", cooked: Ok("`") })"},
      {"`\\${x}`",
       R"(NoSubstitutionTemplate 0..7 nl Template { raw: "\\${x}", cooked: Ok("${x}") })"},
      {"`\\u{D83D}\\u{DE00}`",
       R"(NoSubstitutionTemplate 0..18 nl Template { raw: "\\u{D83D}\\u{DE00}", cooked: Ok("😀") })"},
      // invalid escapes make the cooked value the error of the last one; the token stands
      {"`\\01`",
       R"(NoSubstitutionTemplate 0..5 nl Template { raw: "\\01", cooked: Err(LegacyOctal 1..3) })"},
      {"`\\1`",
       R"(NoSubstitutionTemplate 0..4 nl Template { raw: "\\1", cooked: Err(LegacyOctal 1..3) })"},
      {"`\\x4`",
       R"(NoSubstitutionTemplate 0..5 nl Template { raw: "\\x4", cooked: Err(BadCharacterEscapeSequence { expected: "2 hex characters" } 1..4) })"},
      {"`\\1\\x4`",
       R"(NoSubstitutionTemplate 0..7 nl Template { raw: "\\1\\x4", cooked: Err(BadCharacterEscapeSequence { expected: "2 hex characters" } 3..6) })"},
      {"`\\u{110000}\\n`",
       R"(NoSubstitutionTemplate 0..14 nl Template { raw: "\\u{110000}\\n", cooked: Err(BadCharacterEscapeSequence { expected: "1-6 hex characters in the range 0 to 10FFFF." } 1..10) })"},
      // the end of input inside a chunk fails it
      {"`abc", R"(LexingError 0..4 nl UnterminatedTpl 0..4)"},
      {"`a\\", R"(LexingError 0..3 nl UnterminatedTpl 0..3)"},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    EXPECT_EQ(lex.next_described(), c.token) << c.text;
    // Escape errors travel in the token's cooked result, so neither list receives them, whatever
    // the row.
    EXPECT_TRUE(lex.errors().empty()) << c.text;
    EXPECT_TRUE(lex.module_errors().empty()) << "the parser decides about template escapes";
  }
}

TEST(Templates, SubstitutionsAreDrivenByTheParser) {
  Lex lex("`a${x}b${y}c` + 1");
  EXPECT_EQ(lex.next_described(), R"(TemplateHead 0..4 nl Template { raw: "a", cooked: Ok("a") })");
  EXPECT_EQ(lex.next_described(), R"(Identifier 4..5 Word("x"))");
  // The brace at 5..6 comes back as plain punctuation. The call below gets its start, but the
  // chunk it returns begins after it: TemplateMiddle covers 6..9, that is "b${".
  Token brace = *lex.next();
  ASSERT_EQ(brace.kind, TokenKind::RBrace);
  EXPECT_EQ(lex.describe(lex->rescan_template_continuation(brace.lo, false)),
            R"(TemplateMiddle 6..9 Template { raw: "b", cooked: Ok("b") })");
  EXPECT_EQ(lex.next_described(), R"(Identifier 9..10 Word("y"))");
  brace = *lex.next();
  EXPECT_EQ(lex.describe(lex->rescan_template_continuation(brace.lo, false)),
            R"(TemplateTail 11..13 Template { raw: "c", cooked: Ok("c") })");
  // A chunk read on request updates the previous token kind just as an ordinary read would.
  EXPECT_EQ(lex->state.prev_token_kind, TokenKind::TemplateTail);
  EXPECT_EQ(lex.next_described(), "Plus 14..15");
}

TEST(Templates, ReadAgainFromTheBackquote) {
  Lex lex("tag`a${b}`");
  lex.next();
  Token head = *lex.next();
  lex.next();
  // With true the position is that of a backquote, which belongs to the token, so the span starts
  // at 3 itself. The lexer had already read "b" at 7..8 and moves back over it.
  Token again = lex->rescan_template_continuation(head.lo, true);
  // the line-break flag is the lexer's as it stands
  EXPECT_EQ(lex.describe(again), R"(TemplateHead 3..7 Template { raw: "a", cooked: Ok("a") })");
}

TEST(Templates, UnterminatedContinuation) {
  Lex lex("`${a} and more");
  lex.next();
  lex.next();
  Token brace = *lex.next();
  // The two spans differ: the token starts after the brace, at 5, and the inner error at the
  // brace, at 4. Both reach the end of input at 14, so the next read finds nothing.
  Token t = lex->rescan_template_continuation(brace.lo, false);
  EXPECT_EQ(lex.describe(t), "LexingError 5..14 UnterminatedTpl 4..14");
  EXPECT_EQ(lex.next_described(), "none");
}

}  // namespace
}  // namespace quern
