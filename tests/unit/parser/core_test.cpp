// The parser core: the token buffer, error reporting, context scopes and speculative attempts.

#include <gtest/gtest.h>

#include <string>

#include "lexer/error.h"
#include "parse_helper.h"

namespace quern::testing {
namespace {

// Drives the parser's token buffer, error lists, context flags, speculative attempts and list
// builders directly on short texts. A new TestParser already holds its first token in current, and
// the tests step on from there with bump or look ahead with peek_kind. Tokens and errors are
// mostly compared in rendered form, with positions that start at 1 and an exclusive end, so the
// "a" of "a;" is 1..2. Context flags live in lexer.ctx and decide how tokens are scanned and
// whether errors are recorded, held back or dropped.
std::string errors_of(Parser& p) {
  std::string out;
  for (const Error* e : p.lexer.errors.errors) {
    if (!out.empty()) out += '\n';
    out += render_error(*e);
  }
  return out;
}

// The " nl" suffix also appears on the first token and on EndOfFile, even when the text has no
// line break.
std::string describe(const Token& t) {
  std::string out(token_kind_name(t.kind));
  out += ' ';
  span_debug_fmt(t.span(), out);
  if (t.had_line_break) out += " nl";
  return out;
}

TEST(TokenBuffer, EmptyTextIsEndOfFileWithLineBreak) {
  TestParser t("");
  EXPECT_EQ(describe(t->current), "EndOfFile 1..1 nl");
  EXPECT_EQ(t->peek_kind(), TokenKind::NoToken);
  EXPECT_FALSE(t->peeked.full);
}

TEST(TokenBuffer, BumpReturnsSpansAndStaysAtTheEnd) {
  TestParser t("a;");
  EXPECT_EQ(describe(t->current), "Identifier 1..2 nl");
  EXPECT_EQ(t->bump(), (Span{1, 2}));
  EXPECT_EQ(describe(t->current), "Semi 2..3");
  // Looking past the last token gives NoToken; EndOfFile only appears once bump reaches it.
  EXPECT_EQ(t->peek_kind(), TokenKind::NoToken);
  t->bump();
  EXPECT_EQ(describe(t->current), "EndOfFile 3..3 nl");
  EXPECT_EQ(t->prev_span, (Span{2, 3}));
  // Bumping at the end changes nothing, so a loop over tokens has to test for EndOfFile itself.
  t->bump();
  EXPECT_EQ(describe(t->current), "EndOfFile 3..3 nl");
}

TEST(TokenBuffer, PeekKeepsTheCurrentValue) {
  TestParser t("abc def");
  EXPECT_EQ(t->peek_kind(), TokenKind::Identifier);
  EXPECT_EQ(t->peek_value().text.view(), "def");
  // "def" is already scanned here, so its value must be stored apart from that of "abc". Taking
  // the word also advances, which makes "def" current.
  EXPECT_EQ(t->take_word_token(), Atom::inline_text("abc"));
  EXPECT_EQ(describe(t->current), "Identifier 5..8");
  EXPECT_EQ(t->take_word_token(), Atom::inline_text("def"));
}

TEST(TokenBuffer, DiscardPeekForgetsTheLookahead) {
  // "/" read as a division first; the lookahead after it is forgotten before a rescan.
  TestParser t("x / a");
  t->bump();
  EXPECT_EQ(t->peek_kind(), TokenKind::Identifier);
  // Forgetting the lookahead must also move the lexer back: the next bump has to read "a" at 5..6
  // again instead of running on to the end.
  t->discard_peek();
  EXPECT_FALSE(t->peeked.full);
  t->bump();
  EXPECT_EQ(describe(t->current), "Identifier 5..6");
}

TEST(TokenBuffer, MergeAnglesAfterAType) {
  struct Case {
    const char* text;
    const char* merged;
  };
  const Case cases[] = {
      {"a >= y", "RAngleEq 3..5"}, {"a >> y", "RShift 3..5"},      {"a >>= y", "RShiftEq 3..6"},
      {"a >>> y", "URShift 3..6"}, {"a >>>= y", "URShiftEq 3..7"}, {"a <= y", "LAngleEq 3..5"},
      {"a << y", "LShift 3..5"},   {"a <<= y", "LShiftEq 3..6"},   {"a > = y", "RAngle 3..4"},
      {"a > y", "RAngle 3..4"},
  };
  for (const Case& c : cases) {
    TestParser t(c.text);
    t->lexer.ctx |= ctx::InTypeContext;  // angles come one at a time
    t->bump();
    // The flag covers only the scan of the angle. For ">>>=" current is then a lone ">" at 3..4,
    // and merging joins the characters that touch it into 3..7. In "> =" the space stops the
    // merge.
    t->lexer.ctx &= ~ctx::InTypeContext;
    t->merge_angle_tokens();
    EXPECT_EQ(describe(t->current), c.merged) << c.text;
  }
}

TEST(TokenBuffer, ExpectFailsWithExpectedAndFoundTexts) {
  TestParser t(", ) 'x'");
  Result<void> r = t->expect_token(TokenKind::RParen);
  ASSERT_FALSE(r.ok());
  // The expected text comes first, then the found one. A failed expectation consumes nothing, so
  // the bump below is what moves from "," to ")".
  EXPECT_EQ(render_error(*r.error()), R"x(Error { error: (1..2, Expected(")", ",")) })x");
  t->bump();
  Result<void> s = t->expect_semicolon();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(render_error(*s.error()), R"x(Error { error: (3..4, Expected(";", ")")) })x");
  t->bump();
  // literals are named by value
  Result<void> u = t->expect_token(TokenKind::Comma);
  ASSERT_FALSE(u.ok());
  EXPECT_EQ(render_error(*u.error()),
            R"x(Error { error: (5..8, Expected(",", "string literal (\"x\", 'x')")) })x");
}

TEST(TokenBuffer, SemicolonRuleAcceptsBraceEndAndLineBreak) {
  for (const char* text : {"}", "", "\na"}) {
    TestParser t(text);
    EXPECT_TRUE(t->expect_semicolon().ok()) << text;
    EXPECT_NE(t->current.kind, TokenKind::Semi);
  }
}

TEST(Errors, RecordTakesAPendingLexingErrorFirst) {
  TestParser t("\x01 x");
  ASSERT_EQ(t->current.kind, TokenKind::LexingError);
  // The pending lexing error at 1..1 goes into the list before the new one, and its token is
  // skipped, leaving "x" current.
  t->record_error(t->eof_error(9));
  EXPECT_EQ(
      errors_of(t.p()),
      "Error { error: (1..1, UnexpectedChar { c: '\\u{1}' }) }\nError { error: (9..9, Eof) }");
  EXPECT_EQ(t->current.kind, TokenKind::Identifier);
}

TEST(Errors, MutedErrorsLeaveTheLexingErrorInPlace) {
  TestParser t("\x01 x");
  // The guard needs a name: a temporary would restore the old flags at the end of this statement.
  auto muted = t->ctx_scope(ctx::MuteErrors);
  t->record_error(t->eof_error(9));
  t->emit_error(1, 2, SyntaxError(SyntaxErrorKind::InvalidPat));
  EXPECT_EQ(errors_of(t.p()), "");
  // The token stays, so the muted lexing error can still be reported later.
  EXPECT_EQ(t->current.kind, TokenKind::LexingError);
}

TEST(Errors, StrictModeErrorsWaitUntilStrictOrModule) {
  TestParser t("a");
  t->emit_strict_mode_error(Span{1, 2}, SyntaxErrorKind::EvalAndArgumentsInStrict);
  EXPECT_EQ(errors_of(t.p()), "");
  EXPECT_EQ(t->lexer.errors.module_only_errors.size(), 1u);
  {
    auto strict = t->ctx_scope(ctx::Strict);
    t->emit_strict_mode_error(Span{1, 2}, SyntaxErrorKind::EvalAndArgumentsInStrict);
  }
  // Only the second error is here. The first was held back outside strict code, and a strict scope
  // alone does not release it.
  EXPECT_EQ(errors_of(t.p()), "Error { error: (1..2, EvalAndArgumentsInStrict) }");
  // SkipEarlyErrors drops the other kinds, not these
  TestParser s("a", syntax::kCheckOptions | syntax::SkipEarlyErrors);
  auto strict = s->ctx_scope(ctx::Strict);
  s->emit_error(Span{1, 2}, SyntaxErrorKind::InvalidPat);
  s->emit_strict_mode_error(Span{1, 2}, SyntaxErrorKind::EvalAndArgumentsInStrict);
  EXPECT_EQ(errors_of(s.p()), "Error { error: (1..2, EvalAndArgumentsInStrict) }");
}

TEST(Errors, EofErrorRendering) {
  TestParser t("");
  EXPECT_EQ(render_error(*t->eof_error(9)), "Error { error: (9..9, Eof) }");
}

TEST(Context, ModuleModeSurvivesEveryRestore) {
  TestParser t("a");
  t->emit_strict_mode_error(Span{1, 2}, SyntaxErrorKind::EvalAndArgumentsInStrict);
  {
    auto inner = t->ctx_scope(ctx::InFunctionBody);
    // Module mode starts inside a scope whose guard will put the old flags back. InModule and
    // Strict must outlive that, while InFunctionBody goes; the held-back error is released as
    // well.
    t->enter_module_mode();
  }
  EXPECT_TRUE(t->has_ctx(ctx::InModule));
  EXPECT_TRUE(t->has_ctx(ctx::Strict));
  EXPECT_FALSE(t->has_ctx(ctx::InFunctionBody));
  EXPECT_EQ(errors_of(t.p()), "Error { error: (1..2, EvalAndArgumentsInStrict) }");
}

TEST(Speculation, RollbackRestoresEverythingButErrors) {
  TestParser t("a b c d");
  // Fills the lookahead first, so that the rollback has a full one to restore.
  t->peek_kind();
  Span prev = t->prev_span;
  Token cur = t->current;
  ContextFlags before = t->lexer.ctx;
  {
    Speculation s(t.p());
    EXPECT_TRUE(t->has_ctx(ctx::MuteErrors));
    t->bump();
    t->bump();
    // The third bump goes beyond the peeked "b", so the rollback must rewind the lexer too;
    // otherwise "c" at 5..6 would not be read again below.
    t->bump();
    t->lexer.ctx |= ctx::InAsync;
    s.rollback();
  }
  EXPECT_EQ(describe(t->current), describe(cur));
  EXPECT_EQ(t->prev_span, prev);
  EXPECT_EQ(t->lexer.ctx, before);
  ASSERT_TRUE(t->peeked.full);
  EXPECT_EQ(t->peek_value().text.view(), "b");
  t->bump();
  t->bump();
  EXPECT_EQ(describe(t->current), "Identifier 5..6");
}

TEST(Speculation, CommitKeepsContextChangesAndNestedAttemptsStayMuted) {
  TestParser t("a b");
  Speculation outer(t.p());
  {
    Speculation inner(t.p());
    t->bump();
    t->lexer.ctx |= ctx::InGenerator;
    inner.commit();
  }
  // The inner commit returns muting to what it was when the inner attempt began, which is still on
  // because of the outer one.
  EXPECT_TRUE(t->has_ctx(ctx::MuteErrors));
  EXPECT_TRUE(t->has_ctx(ctx::InGenerator));
  outer.commit();
  EXPECT_FALSE(t->has_ctx(ctx::MuteErrors));
  EXPECT_TRUE(t->has_ctx(ctx::InGenerator));
  EXPECT_EQ(describe(t->current), "Identifier 3..4");
}

TEST(Speculation, StartingInAModuleMovesHeldBackErrors) {
  TestParser t("a");
  t->emit_strict_mode_error(Span{1, 2}, SyntaxErrorKind::EvalAndArgumentsInStrict);
  // Sets the flag directly, without enter_module_mode, so the held-back error is still waiting
  // when the attempt starts.
  t->lexer.ctx |= ctx::InModule;
  Speculation s(t.p());
  EXPECT_EQ(t->lexer.errors.module_only_errors.size(), 0u);
  EXPECT_EQ(t->lexer.errors.errors.size(), 1u);
}

TEST(Speculation, FailedAttemptsAreRememberedByPositionAndContext) {
  static constexpr AttemptTag kTag{"test"};
  static constexpr AttemptTag kOther{"other"};
  TestParser t("a b");
  EXPECT_FALSE(t->attempt_failed_before(kTag));
  t->remember_failed_attempt(kTag, t->current.lo, t->lexer.ctx);
  EXPECT_TRUE(t->attempt_failed_before(kTag));
  EXPECT_FALSE(t->attempt_failed_before(kOther));
  {
    auto c = t->ctx_scope(ctx::InAsync);
    // Same tag and position but other flags count as a different attempt.
    EXPECT_FALSE(t->attempt_failed_before(kTag));
  }
  t->bump();
  EXPECT_FALSE(t->attempt_failed_before(kTag));
  // many entries: the table grows and keeps them all
  for (SourcePos p = 1; p < 5000; p++) t->remember_failed_attempt(kOther, p, 0);
  size_t found = 0;
  for (SourcePos p = 1; p < 5000; p++) {
    // Moves only the recorded start position, so thousands of positions can be looked up without a
    // text that long.
    t->current.lo = p;
    // Clears all flags to match the context 0 stored with the entries above.
    auto c = t->ctx_scope(0, ~ContextFlags(0));
    found += t->attempt_failed_before(kOther);
  }
  EXPECT_EQ(found, 4999u);
}

TEST(Lists, BuildersNestAndFreezeIntoTheArena) {
  TestParser t("");
  ListBuilder<uint64_t> outer(t.p());
  outer.push(1);
  List<uint32_t> inner_list;
  {
    ListBuilder<uint32_t> inner(t.p());
    for (uint32_t i = 0; i < 3000; i++) inner.push(i);  // grows the scratch memory
    // The finished list lives in the arena, so it stays readable after its builder is gone and the
    // outer list grows again.
    inner_list = inner.finish(t->arena());
  }
  outer.push(2);
  List<uint64_t> outer_list = outer.finish(t->arena());
  ASSERT_EQ(outer_list.size, 2u);
  EXPECT_EQ(outer_list[0], 1u);
  EXPECT_EQ(outer_list[1], 2u);
  ASSERT_EQ(inner_list.size, 3000u);
  EXPECT_EQ(inner_list[2999], 2999u);
  EXPECT_EQ(t->scratch.size() % 8, 0u);
}

TEST(Lists, OuterListsOfOddSizedElementsSurviveInnerLists) {
  // 12-byte elements: an inner list's alignment padding must not stay between them
  struct Odd {
    uint32_t a, b, c;
  };
  TestParser t("");
  ListBuilder<Odd> outer(t.p());
  ListBuilder<uint64_t> early(t.p());  // made before the outer list grows, used after
  for (uint32_t i = 0; i < 5; i++) {
    outer.push(Odd{i, i, i});
    // After one 12-byte element, 8-byte alignment puts the inner list at offset 16. Unless those 4
    // padding bytes are given back, the next outer element would land at 24 or 16 instead of 12.
    ListBuilder<uint64_t> inner(t.p());
    inner.push(i);
    (void)inner.finish(t->arena());
    // Never pushed to or finished, so its destruction alone must leave the outer elements in
    // place.
    ListBuilder<uint64_t> unused(t.p());
  }
  // This builder began before the outer elements existed. Finishing it empty must not cut the
  // scratch memory back to that point, or the five elements would be lost.
  EXPECT_TRUE(early.finish(t->arena()).empty());
  outer.push(Odd{9, 9, 9});
  List<Odd> list = outer.finish(t->arena());
  ASSERT_EQ(list.size, 6u);
  EXPECT_EQ(list[4].c, 4u);
  EXPECT_EQ(list[5].a, 9u);
  EXPECT_EQ(t->scratch.size(), 0u);
}

}  // namespace
}  // namespace quern::testing
