/*
 * Exercises the JSX reading modes of the lexer: content between tags, tokens inside a tag, and
 * names with dashes. The lexer does not pick the mode itself; the caller asks for each token
 * through the function of the mode it wants. All modes share one state, with the read position,
 * the token value and the line-break flag, so a test can switch from one to another in the middle
 * of a text. Dashed names take two steps: an ordinary word is read first and then extended from
 * its start.
 */
#include <gtest/gtest.h>

#include "lex_helper.h"

namespace quern {
namespace {

using testing::Lex;
using testing::Strings;

// Every content token of a text, read in content mode from its start.
std::string content(Lex& lex) {
  std::string out;
  // The bound keeps a lexer that never reaches the end of the text from hanging the test.
  for (int i = 0; i < 100; i++) {
    Token t = lex->next_jsx_content_token();
    if (!out.empty()) out += " | ";
    out += lex.describe(t);
    if (t.kind == TokenKind::EndOfFile) break;
  }
  return out;
}

// A run ends before "{" or "<", while "}" and ">" stay inside it. Everything is read in content
// mode here, so in "x{y}" the part after the brace comes back as the text "y}" and not as an
// expression.
TEST(JsxContent, TextRunsAndTheirEnds) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  const Case cases[] = {
      {"a &amp; b", R"(JSXTextRun 0..9 Str { value: "a & b", raw: "a &amp; b" } | EndOfFile 9..9)"},
      {"x{y}",
       R"(JSXTextRun 0..1 Str { value: "x", raw: "x" } | LBrace 1..2 | JSXTextRun 2..4 Str { value: "y}", raw: "y}" } | EndOfFile 4..4)"},
      {"a<b",
       R"(JSXTextRun 0..1 Str { value: "a", raw: "a" } | LAngle 1..2 | JSXTextRun 2..3 Str { value: "b", raw: "b" } | EndOfFile 3..3)"},
      {"</a>",
       R"(LAngleSlash 0..2 | JSXTextRun 2..4 Str { value: "a>", raw: "a>" } | EndOfFile 4..4)"},
      // whitespace and line breaks are kept and do not set the line-break flag
      {"  \n\t ", R"(JSXTextRun 0..5 Str { value: "  \n\t ", raw: "  \n\t " } | EndOfFile 5..5)"},
      // comments are text here
      {"// c", R"(JSXTextRun 0..4 Str { value: "// c", raw: "// c" } | EndOfFile 4..4)"},
      {"", "EndOfFile 0..0"},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    // The flag starts out set, so it is cleared by hand. Without this, "nl" in the output could
    // not show whether content reading had set it.
    lex->state.had_line_break = false;
    EXPECT_EQ(content(lex), c.tokens) << c.text;
  }
}

// Names are case-sensitive and so is the x of a hexadecimal reference. A "&" that starts no
// reference is kept and reading resumes right after it, so "&&amp;" gives "&&". The limit of nine
// includes the "#": "#00000065" has nine characters and decodes to "A", while one more zero leaves
// the text as it is.
TEST(JsxContent, CharacterReferences) {
  struct Case {
    const char* text;
    // A view with an explicit length is needed because "&#0;" decodes to a zero byte, where a C
    // string would end.
    std::string_view value;
  };
  const Case cases[] = {
      {"&#x41;&#65;", "AA"},
      {"&lt;&gt;&quot;&apos;&nbsp;", "<>\"'\xC2\xA0"},
      {"&thetasym;&euro;&loz;", "\xCF\x91\xE2\x82\xAC\xE2\x97\x8A"},
      {"&#0;", std::string_view("\0", 1)},
      {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
      // not references: the text stays as written
      {"&AMP;", "&AMP;"},
      {"&#X41;", "&#X41;"},
      {"&unknown;", "&unknown;"},
      {"&#99999999;", "&#99999999;"},
      {"&#x110000;", "&#x110000;"},
      {"&#xD800;", "&#xD800;"},
      {"&#;", "&#;"},
      {"&#x;", "&#x;"},
      {"&#1a;", "&#1a;"},
      {"&amp", "&amp"},
      {"&", "&"},
      {"&&amp;", "&&"},
      // at most nine characters before the ";"
      {"&abcdefghi;", "&abcdefghi;"},
      {"&abcdefghij;", "&abcdefghij;"},
      {"&#000000065;", "&#000000065;"},
      {"&#00000065;", "A"},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    Token t = lex->next_jsx_content_token();
    ASSERT_EQ(t.kind, TokenKind::JSXTextRun) << c.text;
    EXPECT_EQ(lex.text(), c.value) << c.text;
    EXPECT_EQ(lex.raw(), c.text);
    EXPECT_TRUE(lex->state.token_value.text.thread_store) << "JSX text values are per-thread";
    EXPECT_FALSE(lex->state.token_value.raw.thread_store);
  }
}

// A bare "}" or ">" does not split the run. Each is reported as an empty span at its own offset, 1
// and 3, along with two ways to write it.
TEST(JsxContent, BareClosingCharactersAreReported) {
  Lex lex("a}b>c");
  Token t = lex->next_jsx_content_token();
  EXPECT_EQ(lex.describe(t), R"(JSXTextRun 0..5 Str { value: "a}b>c", raw: "a}b>c" })");
  EXPECT_EQ(
      lex.errors(),
      (Strings{
          R"(UnexpectedTokenWithSuggestions { candidate_list: ["`{'}'}`", "`&rbrace;`"] } 1..1)",
          R"(UnexpectedTokenWithSuggestions { candidate_list: ["`{'>'}`", "`&gt;`"] } 3..3)"}));
  Lex muted("}", syntax::kCheckOptions, ctx::MuteErrors);
  muted->next_jsx_content_token();
  EXPECT_TRUE(muted.errors().empty());
}

// Operators are not joined inside a tag: ">>" gives two RAngle tokens, and "/=" a Slash and an Eq.
// Comments and blanks between tokens are skipped.
TEST(JsxTag, TokensInsideATag) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  const Case cases[] = {
      {"/>", "Slash 0..1 nl | RAngle 1..2 nl"},
      {">>", "RAngle 0..1 nl | RAngle 1..2 nl"},
      {"/=", "Slash 0..1 nl | Eq 1..2 nl"},
      {"a= /* c */ {", R"(Identifier 0..1 nl Word("a") | Eq 1..2 nl | LBrace 11..12 nl)"},
      {"'x'", R"(StrLit 0..3 nl Str { value: "x", raw: "'x'" })"},
      {"\x01", R"(LexingError 0..1 nl UnexpectedChar { c: '\u{1}' } 0..0)"},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    // Set by hand so that "nl" on every expected token shows that reading tag tokens does not
    // clear the flag.
    lex->state.had_line_break = true;
    std::string out;
    for (;;) {
      Token t = lex->next_jsx_tag_token();
      if (t.kind == TokenKind::EndOfFile) break;
      if (!out.empty()) out += " | ";
      out += lex.describe(t);
    }
    EXPECT_EQ(out, c.tokens) << c.text;
  }
}

TEST(JsxTag, ReadAgainAtAPosition) {
  // "<a>=b": the ordinary lexer reads ">=", the tag re-read splits it
  Lex lex("<a>=b</a>");
  lex.next();
  lex.next();
  Token ge = *lex.next();
  ASSERT_EQ(ge.kind, TokenKind::RAngleEq);
  // Reading again at the start of ">=" moves the lexer back to 2 and takes the ">" alone. The
  // content token after it then begins at 3 and keeps the "=".
  EXPECT_EQ(lex.describe(lex->next_jsx_tag_token_at(ge.lo)), "RAngle 2..3");
  EXPECT_EQ(lex.describe(lex->next_jsx_content_token()),
            R"(JSXTextRun 3..5 Str { value: "=b", raw: "=b" })");
}

TEST(JsxName, DashedNames) {
  struct Case {
    const char* text;
    const char* name;
    uint32_t end;
  };
  const Case cases[] = {
      {"data-id", "data-id", 7},        {"data--x", "data--x", 7},
      {"data- x", "data-", 5},          {"aria-label=", "aria-label", 10},
      {"class-name", "class-name", 10}, {"typeof", "typeof", 6},
      {"a-b-c-", "a-b-c-", 6},          {"x-\xC3\xA9", "x-é", 4},
      {"async-x", "async-x", 7},        {"a-1", "a-1", 3},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    Token word = *lex.next();
    // The first part may be a keyword, such as "class" or "typeof", so the test asks for any word
    // and not for an identifier.
    ASSERT_TRUE(is_word(word.kind)) << c.text;
    Token name = lex->extend_jsx_name(word.lo);
    EXPECT_EQ(name.kind, TokenKind::JSXName);
    EXPECT_EQ(lex.text(), c.name) << c.text;
    // Ends are byte offsets: "x-é" ends at 4 because the last letter takes two bytes. In "data- x"
    // the dash belongs to the name and the blank stops it at 5.
    EXPECT_EQ(lex.off(name.hi), c.end) << c.text;
    EXPECT_EQ(lex->state.prev_token_kind, word.kind) << "the word stays the last token produced";
    EXPECT_FALSE(lex->token_flags & token_flags::Escaped);
  }
}

TEST(JsxName, EscapesInTheSuffix) {
  Lex lex("x-\\u0041b");
  Token w = *lex.next();
  lex->extend_jsx_name(w.lo);
  EXPECT_EQ(lex.text(), "x-Ab");
  EXPECT_TRUE(lex->token_flags & token_flags::Escaped);
  EXPECT_TRUE(lex.errors().empty());

  Lex surrogate("x-\\uD800y");
  w = *surrogate.next();
  surrogate->extend_jsx_name(w.lo);
  EXPECT_EQ(surrogate.text(), "x-y");
  EXPECT_EQ(surrogate.errors(), Strings{"InvalidUnicodeEscape 8..8"});

  Lex no_u("x-\\q");
  w = *no_u.next();
  no_u->extend_jsx_name(w.lo);
  EXPECT_EQ(no_u.text(), "x-q");
  EXPECT_EQ(no_u.errors(), Strings{"InvalidUnicodeEscape 3..3"});

  Lex bad("x-\\u{110000}");
  w = *bad.next();
  Token t = bad->extend_jsx_name(w.lo);
  EXPECT_EQ(bad.text(), "x-");
  EXPECT_EQ(bad.off(t.hi), 11u);
  EXPECT_EQ(bad.errors(), Strings{"InvalidUnicodeEscape 11..11"});

  // Here the escape is in the word and not in the suffix, so the name must build on the decoded
  // "a" and not on the source text.
  Lex escaped_word("\\u0061-b");
  w = *escaped_word.next();
  escaped_word->extend_jsx_name(w.lo);
  EXPECT_EQ(escaped_word.text(), "a-b");
}

TEST(JsxName, EmptySuffixKeepsTheWord) {
  Lex lex("div ");
  Token w = *lex.next();
  TokenText word = lex->state.token_value.text;
  Token name = lex->extend_jsx_name(w.lo);
  EXPECT_EQ(lex.off(name.hi), 3u);
  // Comparing the pointers, not the characters, shows that no new text is built when there is
  // nothing to add.
  EXPECT_EQ(lex->state.token_value.text.data, word.data);
}

}  // namespace
}  // namespace quern
