// Identifiers and reserved words: which words are names in which context.

#include <gtest/gtest.h>

#include <string>

#include "lexer/error.h"
#include "parse_helper.h"

namespace quern::testing {
namespace {

// Each test calls one of the parser's identifier entry points on a tiny source and flattens the
// outcome into a single string, which is compared whole. The small wrappers choose the entry point
// and the options, while run sets the context flags, makes the call and appends the errors and the
// token left current. Because the string holds all of these parts, a case also proves what did not
// happen, such as an error that was not recorded or a token that was not consumed. Positions start
// at 1 and the end is exclusive, so "let" is 1..4.
constexpr SyntaxOptions kJs = syntax::JSX;
constexpr SyntaxOptions kTs = syntax::kCheckOptions;

// Each entry brings its own leading space, so an empty list adds nothing and the result reads " |
// held; next ...". One entry looks like " InvalidIdentInStrict@1..4".
std::string error_list(const std::vector<Error*>& errors) {
  std::string out;
  for (const Error* e : errors) {
    out += ' ';
    out += syntax_error_name(e->error.kind);
    out += '@';
    out += std::to_string(e->span.lo) + ".." + std::to_string(e->span.hi);
  }
  return out;
}

// "name SYM" or "fatal KIND", then " | errors" and " | held" with the recorded and the held-back
// strict-mode errors, then "; next KIND" (the token left current).
template <class Fn>
std::string run(std::string_view text, ContextFlags ctx, SyntaxOptions options, Fn fn) {
  TestParser t(text, options);
  // The first token is already current once the TestParser is built, so these flags steer the
  // parse call and not the reading of that token.
  t->lexer.ctx |= ctx;
  // The call has to come before the lines below, since it fills both error lists and moves the
  // current token.
  std::string out = fn(t.p());
  out += " |" + error_list(t->lexer.errors.errors);
  out += " | held" + error_list(t->lexer.errors.module_only_errors);
  out += "; next ";
  out += token_kind_name(t->current.kind);
  return out;
}

// The member pointer lets one helper serve Ident and IdentName, which are separate types that both
// hold their text in sym.
template <class T>
std::string name_or_fatal(Result<T>& r, Atom T::*sym) {
  if (!r.ok()) return std::string("fatal ") + std::string(syntax_error_name(r.error()->error.kind));
  return "name " + std::string((r.value().*sym).view());
}

// The defaults describe plain sloppy JavaScript with await permitted, so a case names only what it
// changes.
std::string ident(std::string_view text, ContextFlags ctx = 0, bool await_allowed = true,
                  SyntaxOptions options = kJs) {
  return run(text, ctx, options, [&](Parser& p) {
    Result<Ident> r = p.parse_ident(await_allowed);
    return name_or_fatal(r, &Ident::sym);
  });
}

std::string binding(std::string_view text, ContextFlags ctx = 0, bool lexical = false,
                    SyntaxOptions options = kJs) {
  return run(text, ctx, options, [&](Parser& p) {
    // The name sits one level down, in id.sym, so name_or_fatal cannot be used here.
    Result<BindingIdent> r = p.parse_binding_ident(lexical);
    if (!r.ok())
      return std::string("fatal ") + std::string(syntax_error_name(r.error()->error.kind));
    return "name " + std::string(r.value().id.sym.view());
  });
}

std::string ident_name(std::string_view text, ContextFlags ctx = 0) {
  return run(text, ctx, kTs, [&](Parser& p) {
    Result<IdentName> r = p.parse_ident_name();
    return name_or_fatal(r, &IdentName::sym);
  });
}

struct Case {
  const char* text;
  ContextFlags ctx;
  const char* want;
};

// Reserved words pass without a recorded or held error, even await in async code. A string, a
// number or a bracket fails and stays current.
TEST(IdentName, EveryWordIsAName) {
  const Case cases[] = {
      {"if", 0, "name if | | held; next EndOfFile"},
      {"class", 0, "name class | | held; next EndOfFile"},
      {"await", ctx::InAsync, "name await | | held; next EndOfFile"},
      {"null", 0, "name null | | held; next EndOfFile"},
      {"constructor", 0, "name constructor | | held; next EndOfFile"},
      {"'a'", 0, "fatal ExpectedIdent | | held; next StrLit"},
      {"1", 0, "fatal ExpectedIdent | | held; next NumLit"},
      {"(", 0, "fatal ExpectedIdent | | held; next LParen"},
  };
  for (const Case& c : cases) EXPECT_EQ(ident_name(c.text, c.ctx), c.want) << c.text;
}

TEST(IdentName, JsxNameOnlyInsideATypeContext) {
  // A JSX name token comes from the JSX readers: join `data-x` into one as a tag name is read.
  auto name_after_tag = [](ContextFlags ctx) {
    TestParser t("data-x", kTs);
    // The lexer is about to rescan from the start of the current token, so a token read ahead from
    // the old position has to go first.
    t->discard_peek();
    // An ordinary read stops at "data", because "-" is an operator there. The rescan returns
    // "data-x" as one token, which then replaces the current one.
    t->set_current(t->lexer.extend_jsx_name(t->current.lo));
    EXPECT_EQ(t->current.kind, TokenKind::JSXName);
    // The flag is set after the rescan, so both calls below hand the parser the same token and
    // differ only in context.
    t->lexer.ctx |= ctx;
    Result<IdentName> r = t->parse_ident_name();
    return name_or_fatal(r, &IdentName::sym);
  };
  EXPECT_EQ(name_after_tag(ctx::InTypeContext), "name data-x");
  EXPECT_EQ(name_after_tag(0), "fatal ExpectedIdent");
}

// The keyword is still the current token after the failure, so a failed call consumes nothing, and
// no error reaches either list: it is carried by the result alone.
TEST(Ident, ReservedWordsFailAndStayCurrent) {
  const Case cases[] = {
      {"if", 0, "fatal ExpectedIdent | | held; next IfKw"},
      {"true", 0, "fatal ExpectedIdent | | held; next TrueKw"},
      {"null", 0, "fatal ExpectedIdent | | held; next NullKw"},
      {"break", 0, "fatal ExpectedIdent | | held; next BreakKw"},
      {"this", 0, "fatal ExpectedIdent | | held; next ThisKw"},
      {"'a'", 0, "fatal ExpectedIdent | | held; next StrLit"},
  };
  for (const Case& c : cases) EXPECT_EQ(ident(c.text, c.ctx), c.want) << c.text;
}

// These words have special meaning in certain positions only, so they must leave both error lists
// empty.
TEST(Ident, ContextualWordsArePlainNames) {
  const char* words[] = {"async",     "get",         "of",       "type", "target", "accessor",
                         "satisfies", "constructor", "abstract", "from", "using",  "meta"};
  for (const char* w : words) {
    EXPECT_EQ(ident(w), std::string("name ") + w + " | | held; next EndOfFile") << w;
  }
}

TEST(Ident, StrictOnlyWordsAreHeldOutsideStrictCode) {
  const char* words[] = {"let",     "yield",     "implements", "interface", "package",
                         "private", "protected", "public",     "static"};
  for (const char* w : words) {
    // This is the exclusive end of the span and not a length: "static" has six letters and starts
    // at 1, which gives 7.
    std::string len = std::to_string(1 + std::string_view(w).size());
    // sloppy code: held until the file turns out to be a module
    EXPECT_EQ(ident(w), std::string("name ") + w + " | | held InvalidIdentInStrict@1.." + len +
                            "; next EndOfFile")
        << w;
    // strict code: recorded at once
    EXPECT_EQ(ident(w, ctx::Strict), std::string("name ") + w + " | InvalidIdentInStrict@1.." +
                                         len + " | held; next EndOfFile")
        << w;
  }
}

TEST(Ident, StrictOnlyErrorCarriesTheWord) {
  TestParser t("static", kJs);
  t->lexer.ctx |= ctx::Strict;
  ASSERT_TRUE(t->parse_ident(true).ok());
  // The size check must be fatal, because the next statement indexes the first error.
  ASSERT_EQ(t->lexer.errors.errors.size(), 1u);
  EXPECT_EQ(render_error(*t->lexer.errors.errors[0]),
            "Error { error: (1..7, InvalidIdentInStrict(\"static\")) }");
}

TEST(Ident, EnumIsReportedInEveryModeAndStillRead) {
  EXPECT_EQ(ident("enum"), "name enum | InvalidIdentInStrict@1..5 | held; next EndOfFile");
  // Muting drops the error altogether instead of moving it to the held list, and the name is still
  // returned.
  EXPECT_EQ(ident("enum", ctx::MuteErrors), "name enum | | held; next EndOfFile");
}

// Ambient code wins over all the other conditions here, even over allowed being false. Outside it,
// a static block gives ExpectedIdent, while async or module code gives InvalidIdentInAsync. With
// no flag set, the allowed argument decides.
TEST(Ident, Await) {
  struct AwaitCase {
    ContextFlags ctx;
    bool allowed;
    const char* want;
  };
  const AwaitCase cases[] = {
      {0, true, "name await | | held; next EndOfFile"},
      {0, false, "fatal ExpectedIdent | | held; next AwaitKw"},
      {ctx::InAsync, true, "fatal InvalidIdentInAsync | | held; next AwaitKw"},
      {ctx::InModule, true, "fatal InvalidIdentInAsync | | held; next AwaitKw"},
      {ctx::InClassStaticBlock, true, "fatal ExpectedIdent | | held; next AwaitKw"},
      // the static block is tested before async
      {ctx::InClassStaticBlock | ctx::InAsync, true, "fatal ExpectedIdent | | held; next AwaitKw"},
      {ctx::InAmbient | ctx::InAsync, false, "name await | | held; next EndOfFile"},
      {ctx::InAmbient | ctx::InClassStaticBlock, true, "name await | | held; next EndOfFile"},
      {ctx::InAmbient | ctx::InModule, false, "name await | | held; next EndOfFile"},
  };
  for (const AwaitCase& c : cases) {
    EXPECT_EQ(ident("await", c.ctx, c.allowed), c.want) << c.ctx << " " << c.allowed;
  }
}

// Only the options differ between the two calls, so they alone decide whether the keyword token is
// accepted as a name.
TEST(Ident, ThisOnlyInTypeScript) {
  EXPECT_EQ(ident("this", 0, true, kTs), "name this | | held; next EndOfFile");
  EXPECT_EQ(ident("this", 0, true, kJs), "fatal ExpectedIdent | | held; next ThisKw");
}

// The error is recorded but not fatal, so the caller still receives the name.
TEST(Ident, ArgumentsInAFieldInitializer) {
  EXPECT_EQ(ident("arguments", ctx::InFieldInitializer),
            "name arguments | ArgumentsInClassField@1..10 | held; next EndOfFile");
  EXPECT_EQ(ident("arguments"), "name arguments | | held; next EndOfFile");
  // only the exact name
  EXPECT_EQ(ident("argument", ctx::InFieldInitializer), "name argument | | held; next EndOfFile");
}

TEST(Ident, LexingErrorIsRecordedBeforeTheFailure) {
  // The source is the three characters a\x, a broken escape. Two errors result: the lexer's goes
  // into the list and ExpectedIdent comes back as the result, which is why the list holds one
  // entry and not two.
  TestParser t("a\\x", kJs);
  ASSERT_EQ(t->current.kind, TokenKind::LexingError);
  Result<Ident> r = t->parse_ident(true);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error()->error.kind, SyntaxErrorKind::ExpectedIdent);
  EXPECT_EQ(t->lexer.errors.errors.size(), 1u);
}

TEST(BindingIdent, Rules) {
  struct BCase {
    const char* text;
    ContextFlags ctx;
    // True stands for a let, const or class declaration, where "let" itself may not be the
    // declared name.
    bool lexical;
    const char* want;
  };
  // Several rules can act on one word. In a generator, "yield" records ExpectedIdent at once and
  // also holds the strict-mode error, and the name is still returned. A lexical "let" fails before
  // the strict-mode rule runs, so nothing is held for it.
  const BCase cases[] = {
      {"eval", 0, false, "name eval | | held EvalAndArgumentsInStrict@1..5; next EndOfFile"},
      {"arguments", ctx::Strict, false,
       "name arguments | EvalAndArgumentsInStrict@1..10 | held; next EndOfFile"},
      // the identifier path applies no other rule: no class-field check
      {"arguments", ctx::InFieldInitializer, false,
       "name arguments | | held EvalAndArgumentsInStrict@1..10; next EndOfFile"},
      {"let", 0, true, "fatal Unexpected | | held; next LetKw"},
      {"let", 0, false, "name let | | held InvalidIdentInStrict@1..4; next EndOfFile"},
      {"yield", ctx::InGenerator, false,
       "name yield | ExpectedIdent@1..6 | held InvalidIdentInStrict@1..6; next EndOfFile"},
      {"yield", 0, false, "name yield | | held InvalidIdentInStrict@1..6; next EndOfFile"},
      {"await", ctx::InAsync, false, "fatal InvalidIdentInAsync | | held; next AwaitKw"},
      {"await", 0, false, "name await | | held; next EndOfFile"},
      // ambient code accepts await, and the binding rule then reports it
      {"await", ctx::InAmbient | ctx::InAsync, false,
       "name await | ExpectedIdent@1..6 | held; next EndOfFile"},
      {"await", ctx::InAmbient | ctx::InClassStaticBlock, false,
       "name await | ExpectedIdent@1..6 | held; next EndOfFile"},
      {"if", 0, false, "fatal ExpectedIdent | | held; next IfKw"},
      {"async", 0, true, "name async | | held; next EndOfFile"},
  };
  for (const BCase& c : cases) EXPECT_EQ(binding(c.text, c.ctx, c.lexical), c.want) << c.text;
}

TEST(BindingIdent, LetMessage) {
  TestParser t("let", kJs);
  Result<BindingIdent> r = t->parse_binding_ident(true);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(render_error(*r.error()),
            "Error { error: (1..4, Unexpected { got: \"let\", expected: \"let is reserved in "
            "const, let, class declaration\" }) }");
}

// An import's local name is read as if outside any generator or async function, so "yield" and
// "await" pass there. Module code still refuses "await", because that flag is not cleared.
TEST(ImportLocalIdent, ClearsTheFunctionKind) {
  auto import_local = [](std::string_view text, ContextFlags ctx) {
    return run(text, ctx, kJs, [&](Parser& p) {
      // Taken after run has added the case's flags, so the comparison below sees only what the
      // parse call changed.
      ContextFlags before = p.lexer.ctx;
      Result<Ident> r = p.parse_import_local_ident();
      std::string out = name_or_fatal(r, &Ident::sym);
      // The suffix appears in no expected string, so flags that are not restored fail the case, on
      // the failing path too.
      if (p.lexer.ctx != before) out += " (context changed)";
      return out;
    });
  };
  EXPECT_EQ(import_local("yield", ctx::InGenerator),
            "name yield | | held InvalidIdentInStrict@1..6; next EndOfFile");
  EXPECT_EQ(import_local("await", ctx::InAsync), "name await | | held; next EndOfFile");
  EXPECT_EQ(import_local("await", ctx::InModule | ctx::InAsync),
            "fatal InvalidIdentInAsync | | held; next AwaitKw");
}

}  // namespace
}  // namespace quern::testing
