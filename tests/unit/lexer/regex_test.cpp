/*
 * Checks how the lexer reads a regular expression once the parser has met a slash. An ordinary
 * read first yields Slash or SlashEq; request_regex_rescan then stores that token's start, and the
 * next read goes back there and returns one RegexLit or a LexingError. The request is part of the
 * lexer state, so the tests also follow it through checkpoints and failures.
 */
#include <gtest/gtest.h>

#include "lex_helper.h"

namespace quern {
namespace {

using testing::Lex;

// Reads the text's first token (a "/" or "/=") again as a regular expression, as the parser asks
// for it, and describes what follows.
std::string rescan(const char* text) {
  Lex lex(text);
  Token slash = *lex.next();
  EXPECT_TRUE(slash.kind == TokenKind::Slash || slash.kind == TokenKind::SlashEq) << text;
  // The start of the slash is passed, not the current position: for "/=a/" the first token already
  // took 0..2, and reading again from 0 keeps the "=" in the body.
  lex->request_regex_rescan(slash.lo);
  std::string out = lex.next_described();
  lex->clear_regex_rescan();  // a failed request stays set until the parser gives up
  std::string rest = lex.described();
  if (!rest.empty()) out += " | " + rest;
  return out;
}

TEST(Regex, Bodies) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  // In "/a/g\x" the bad flag escape fails the literal at 0..5, just past the backslash, so reading
  // goes on with "x" at 5..6.
  const Case cases[] = {
      {"/a/g", R"(RegexLit 0..4 nl Regex { value: "a", flags: "g" })"},
      {"/=a/", R"(RegexLit 0..4 nl Regex { value: "=a", flags: "" })"},
      {"/[/]/", R"(RegexLit 0..5 nl Regex { value: "[/]", flags: "" })"},
      {"/[\\]/]/", R"(RegexLit 0..7 nl Regex { value: "[\\]/]", flags: "" })"},
      {"/a\\/b/", R"(RegexLit 0..6 nl Regex { value: "a\\/b", flags: "" })"},
      {"/\xC3\xA9+/u", R"(RegexLit 0..6 nl Regex { value: "é+", flags: "u" })"},
      {"/a/gg", R"(RegexLit 0..5 nl Regex { value: "a", flags: "gg" })"},
      {"/a/dgimsuvy.x",
       R"(RegexLit 0..11 nl Regex { value: "a", flags: "dgimsuvy" } | Dot 11..12 | Identifier 12..13 Word("x"))"},
      // flags start only with an identifier-start character
      {"/a/1",
       R"(RegexLit 0..3 nl Regex { value: "a", flags: "" } | NumLit 3..4 Num { value: 1.0, raw: "1" })"},
      {"/a/\\u0067",
       R"(RegexLit 0..3 nl Regex { value: "a", flags: "" } | Identifier 3..9 Word("g"))"},
      {"/a/g\\u0069", R"(RegexLit 0..10 nl Regex { value: "a", flags: "gi" })"},
      {"/a/g\\x", R"(LexingError 0..5 nl ExpectedUnicodeEscape 4..4 | Identifier 5..6 Word("x"))"},
      // a line terminator ends the literal in every state
      {"/a\\\nb/",
       R"(LexingError 0..3 nl UnterminatedRegExp 0..3 | Identifier 4..5 nl Word("b") | Slash 5..6)"},
      {"/[a\n]/", R"(LexingError 0..3 nl UnterminatedRegExp 0..3 | RBracket 4..5 nl | Slash 5..6)"},
      {"/a\xE2\x80\xA8/", R"(LexingError 0..2 nl UnterminatedRegExp 0..2 | Slash 5..6 nl)"},
      {"/ab", R"(LexingError 0..3 nl UnterminatedRegExp 0..3)"},
      {"/[/", R"(LexingError 0..3 nl UnterminatedRegExp 0..3)"},
  };
  for (const Case& c : cases) EXPECT_EQ(rescan(c.text), c.tokens) << c.text;
}

TEST(Regex, AfterAnOperatorAndWithinCheckpoints) {
  Lex lex("x = /a/g");
  lex.next();
  lex.next();
  Token slash = *lex.next();
  LexerCheckpoint cp = lex->save_lexer_checkpoint();
  lex->request_regex_rescan(slash.lo);
  EXPECT_EQ(lex.next_described(), R"(RegexLit 4..8 Regex { value: "a", flags: "g" })");
  // The checkpoint was taken after the slash at 4..5 and before the request, so restoring it makes
  // "a" at 5..6 an ordinary identifier again. A position of 0 stands for no request.
  lex->restore_lexer_checkpoint(cp);
  EXPECT_EQ(lex->state.regex_rescan_at, 0u) << "the request is part of the checkpoint";
  EXPECT_EQ(lex.next_described(), R"(Identifier 5..6 Word("a"))");
}

TEST(Regex, AFailedRequestStaysSet) {
  Lex lex("/a");
  Token slash = *lex.next();
  lex->request_regex_rescan(slash.lo);
  EXPECT_EQ(lex.next()->kind, TokenKind::LexingError);
  EXPECT_EQ(lex->state.regex_rescan_at, slash.lo);
}

}  // namespace
}  // namespace quern
