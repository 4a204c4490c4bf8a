/*
 * Reads texts token by token and checks what the lexer leaves behind: spans, the value slot,
 * recorded errors and collected comments. The later tests go back in the input in two ways.
 * Restoring a checkpoint also brings back context and comments but keeps errors recorded since;
 * rewinding to a mark drops those errors too, unless held-back ones were moved in between. After a
 * rewind the caller asks for the right mode (regex, template continuation or JSX text) and reads
 * again. The last test fixes which context flags drop, hold back or record an error.
 */
#include "lexer/lexer.h"

#include <gtest/gtest.h>

#include "lex_helper.h"

namespace quern {
namespace {

using testing::Lex;
using testing::Strings;

// End of input is no token: repeated reads return nothing and leave prev_token_kind and
// prev_token_end at b, which ends at 3.
TEST(NextToken, FirstTokenFollowsALineBreakAndTheEndRepeats) {
  Lex lex("a b");
  EXPECT_EQ(lex.next_described(), R"(Identifier 0..1 nl Word("a"))");
  EXPECT_EQ(lex.next_described(), R"(Identifier 2..3 Word("b"))");
  EXPECT_EQ(lex.next_described(), "none");
  EXPECT_EQ(lex.next_described(), "none");
  EXPECT_EQ(lex->state.prev_token_kind, TokenKind::Identifier);
  EXPECT_EQ(lex.off(lex->state.prev_token_end), 3u);

  Lex empty("");
  EXPECT_EQ(empty.next_described(), "none");
  Lex blank("  \n // c\n");
  EXPECT_EQ(blank.next_described(), "none");
}

// The value is the rest of the line after the two characters #!. In the row with U+2028 that
// character takes three bytes, so y starts at 3 + 3 = 6.
TEST(NextToken, Shebang) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  const Case cases[] = {
      {"#!x\na", R"(HashBang 0..3 Word("x") | Identifier 4..5 nl Word("a"))"},
      {"#!/usr/bin/env node\n", R"(HashBang 0..19 Word("/usr/bin/env node"))"},
      {"#!", R"(HashBang 0..2 Word(""))"},
      {"#!a b", R"(HashBang 0..5 Word("a b"))"},
      // no line break after the line, yet the next token still counts as following one
      {"#!x\xE2\x80\xA8y", R"(HashBang 0..3 Word("x") | Identifier 6..7 nl Word("y"))"},
      // only at the very start
      {" #!x", R"(HashMark 1..2 nl | Bang 2..3 | Identifier 3..4 Word("x"))"},
      {"a\n#!x",
       R"(Identifier 0..1 nl Word("a") | HashMark 2..3 nl | Bang 3..4 | Identifier 4..5 Word("x"))"},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    EXPECT_EQ(lex.described(), c.tokens) << c.text;
  }
}

TEST(NextToken, LexingErrorsAreTokensAndLexingGoesOn) {
  Lex lex(std::string_view("a\0b\x7F", 4));
  EXPECT_EQ(lex.next_described(), R"(Identifier 0..1 nl Word("a"))");
  EXPECT_EQ(lex.next_described(), R"(LexingError 1..2 UnexpectedChar { c: '\0' } 1..1)");
  // Taking the error empties the value slot, so the token has to be described first: describe
  // reads the error from that slot.
  Error* e = lex->take_error_value();
  EXPECT_EQ(lex.error(*e), R"(UnexpectedChar { c: '\0' } 1..1)");
  EXPECT_EQ(lex->state.token_value.kind, TokenValue::Kind::None);
  EXPECT_EQ(lex.next_described(), R"(Identifier 2..3 Word("b"))");
  EXPECT_EQ(lex.next_described(), R"(LexingError 3..4 UnexpectedChar { c: '\u{7f}' } 3..3)");
  EXPECT_EQ(lex.next_described(), "none");
  EXPECT_TRUE(lex.errors().empty()) << "a failed read is a token, not a recorded error";
}

TEST(NextTokenDeathTest, TakingAnErrorFromAnotherValueIsAnInternalError) {
  Lex lex("a");
  ASSERT_TRUE(lex.next());
  EXPECT_DEATH(lex->take_error_value(), "internal error: entered unreachable code");
}

// After the plus sign the slot still holds x, which is why describe asks token_kind_carries_value
// before it renders a value.
TEST(NextToken, ValuelessTokensLeaveTheValueAlone) {
  Lex lex("x + ;");
  lex.next();
  lex.next();
  EXPECT_EQ(lex.text(), "x") << "a punctuator does not touch the value slot";
}

// The comment before b is collected while b is read, so the checkpoint taken after a does not
// count it. Restoring has to shrink the list, or the second reading of b would leave the same
// comment there twice.
TEST(Checkpoint, RestoreRewindsStateContextInputAndComments) {
  Lex lex("a /* 1 */ b /* 2 */ c d");
  lex->collect_comments();
  lex.next();
  LexerCheckpoint cp = lex->save_lexer_checkpoint();
  size_t placed = lex->placed_comments->size();
  EXPECT_EQ(lex.next_described(), R"(Identifier 10..11 Word("b"))");
  lex->ctx |= ctx::Strict;
  EXPECT_EQ(lex.next_described(), R"(Identifier 20..21 Word("c"))");
  EXPECT_GT(lex->placed_comments->size(), placed);

  lex->restore_lexer_checkpoint(cp);
  EXPECT_EQ(lex->ctx, ctx::TopLevel);
  EXPECT_EQ(lex->placed_comments->size(), placed);
  EXPECT_EQ(lex.text(), "a");
  EXPECT_EQ(lex.next_described(), R"(Identifier 10..11 Word("b"))");
  EXPECT_EQ(lex->placed_comments->size(), placed + 1) << "the comment is read again, once";
}

// The checkpoint holds its own Error object: another address, but the same kind and span when
// rendered.
TEST(Checkpoint, DeepCopiesTheErrorOfALexingErrorToken) {
  Lex lex("\x01 a");
  lex.next();
  LexerCheckpoint cp = lex->save_lexer_checkpoint();
  Error* original = lex->state.token_value.error;
  EXPECT_NE(cp.state.token_value.error, original);
  EXPECT_EQ(lex.error(*cp.state.token_value.error), lex.error(*original));
}

// The string error starts at the quote, 2, and stops before the line break at 4. It survives the
// restore, whereas a rewind to a mark would drop it.
TEST(Checkpoint, ErrorsRecordedAfterItStay) {
  Lex lex("a 'x\nb");
  lex.next();
  LexerCheckpoint cp = lex->save_lexer_checkpoint();
  lex.next();
  lex->restore_lexer_checkpoint(cp);
  EXPECT_EQ(lex.errors(), Strings{"UnterminatedStrLit 2..4"});
}

// The parser reads one token ahead. When the current token then has to be read again in another
// mode, the token read ahead was read in the wrong mode: the parser rewinds to a mark taken
// before it, and the errors and comments of that reading go with it.
TEST(LookaheadRewind, RegexRescanAfterALookahead) {
  Lex lex("x = /'a/g;");
  lex.next();
  lex.next();
  Token slash = *lex.next();
  ASSERT_EQ(slash.kind, TokenKind::Slash);
  // The mark lies just after the slash, at offset 5. The rescan request therefore passes slash.lo,
  // 4, so that the regex starts at the slash itself.
  LexerMark m = lex->mark();
  std::optional<Token> peeked = lex.next();  // read as a string: "'a/g;" unterminated
  ASSERT_EQ(peeked->kind, TokenKind::StrLit);
  EXPECT_EQ(lex.errors().size(), 1u);

  lex->rewind_to_mark(m);
  lex->request_regex_rescan(slash.lo);
  EXPECT_EQ(lex.next_described(), R"(RegexLit 4..9 Regex { value: "'a", flags: "g" })");
  lex->clear_regex_rescan();
  EXPECT_EQ(lex.next_described(), "Semi 9..10");
  EXPECT_TRUE(lex.errors().empty()) << "the string read ahead was never there";
}

// The mark lies past the line break, so the text after it shows none; the regex must still report
// the break before its slash.
TEST(LookaheadRewind, RegexKeepsTheLineBreakOfItsSlash) {
  Lex lex("a\n/b/ c");
  lex.next();
  Token slash = *lex.next();
  EXPECT_TRUE(slash.had_line_break);
  LexerMark m = lex->mark();
  lex.next();  // b
  lex->rewind_to_mark(m);
  lex->request_regex_rescan(slash.lo);
  EXPECT_EQ(lex.next_described(), R"(RegexLit 2..5 nl Regex { value: "b", flags: "" })");
}

TEST(LookaheadRewind, TemplateContinuationAfterALookahead) {
  Lex lex("`${a}'b` + c");
  EXPECT_EQ(lex.next_described(), R"(TemplateHead 0..3 nl Template { raw: "", cooked: Ok("") })");
  lex.next();  // a
  Token rbrace = *lex.next();
  LexerMark m = lex->mark();
  EXPECT_EQ(lex.next()->kind, TokenKind::StrLit);  // "'b` + c" read ahead as a string
  lex->rewind_to_mark(m);
  // The tail begins after the brace at 4 and includes the backtick at 7, which gives 5..8. The
  // quote is plain template text in this mode.
  Token tail = lex->rescan_template_continuation(rbrace.lo, false);
  EXPECT_EQ(lex.describe(tail), R"(TemplateTail 5..8 Template { raw: "'b", cooked: Ok("'b") })");
  EXPECT_EQ(lex.next_described(), "Plus 9..10");
  EXPECT_TRUE(lex.errors().empty());
}

TEST(LookaheadRewind, JsxTextAfterALookahead) {
  Lex lex("<a>it's {x}</a>");
  lex.next();
  lex.next();
  Token close = *lex.next();
  ASSERT_EQ(close.kind, TokenKind::RAngle);
  LexerMark m = lex->mark();
  lex.next();  // "it"
  lex.next();  // "'s {x}</a>", an unterminated string
  // One rewind undoes both tokens. The JSX text then runs from 3 up to the opening brace at 8,
  // with the apostrophe as an ordinary character.
  lex->rewind_to_mark(m);
  EXPECT_EQ(lex.describe(lex->next_jsx_content_token()),
            R"(JSXTextRun 3..8 Str { value: "it's ", raw: "it's " })");
  EXPECT_TRUE(lex.errors().empty());
}

TEST(LookaheadRewind, DropsTheCommentsOfTheLookahead) {
  Lex lex("a /* x */ b");
  lex->collect_comments();
  lex.next();
  LexerMark m = lex->mark();
  lex.next();
  EXPECT_EQ(lex->placed_comments->size(), 1u);
  lex->rewind_to_mark(m);
  EXPECT_EQ(lex->placed_comments->size(), 0u);
  EXPECT_EQ(lex.next_described(), R"(Identifier 10..11 Word("b"))");
  EXPECT_EQ(lex->placed_comments->size(), 1u);
}

TEST(LookaheadRewind, KeepsErrorsOnceHeldBackErrorsWereMoved) {
  Lex lex("'\\1' '\\2'");
  lex.next();  // a legacy octal escape, held back
  LexerMark m = lex->mark();
  lex.next();
  ASSERT_EQ(lex.module_errors().size(), 2u);
  // Moving puts both held-back errors into the main list, so the rewind keeps even the second one,
  // recorded after the mark.
  lex->errors.move_module_only_errors();
  lex->rewind_to_mark(m);
  EXPECT_EQ(lex.errors().size(), 2u) << "moved errors can no longer be told apart";
}

TEST(Emitters, KeepOrDropRules) {
  Lex lex("");
  Lexer& lx = lex.lexer();
  auto kind = SyntaxError(SyntaxErrorKind::LegacyOctal);
  lx.ctx = ctx::MuteErrors;
  lx.emit_lexer_error(1, kind);
  lx.emit_lexer_strict_error(1, kind);  // held back even when muted
  lx.emit_lexer_module_error(1, kind);
  EXPECT_TRUE(lex.errors().empty());
  EXPECT_EQ(lex.module_errors().size(), 2u);
  lx.ctx = ctx::MuteErrors | ctx::Strict;
  lx.emit_lexer_strict_error(1, kind);
  EXPECT_TRUE(lex.errors().empty()) << "strict and muted: dropped";
  lx.ctx = ctx::Strict;
  lx.emit_lexer_strict_error(1, kind);
  // In module code both reports go straight to the main list in spite of muting: 1 + 2 = 3 there,
  // while the held-back list stays at 2.
  lx.ctx = ctx::InModule | ctx::MuteErrors;
  lx.emit_lexer_strict_error(1, kind);
  lx.emit_lexer_module_error(1, kind);
  EXPECT_EQ(lex.errors().size(), 3u);
  EXPECT_EQ(lex.module_errors().size(), 2u);
}

}  // namespace
}  // namespace quern
