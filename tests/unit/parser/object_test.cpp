// Array and object literals, binding patterns and formal parameters, driven production by
// production: the JavaScript-only behaviours, the options the check never sets, the context
// and parser state these productions leave behind, and deep input.

#include <gtest/gtest.h>

#include <string>

#include "ast/ops.h"
#include "lexer/error.h"
#include "parse_helper.h"

namespace quern::testing {
namespace {

constexpr SyntaxOptions kJs = syntax::JSX;
constexpr SyntaxOptions kTs = syntax::kCheckOptions;

// "ok" or "fatal" and the error, then each recorded error: "ok | Error { ... } ...".
template <class T>
std::string outcome(Parser& p, const Result<T>& r) {
  std::string out = r.ok() ? "ok" : "fatal " + render_error(*r.error());
  out += " |";
  for (const Error* e : p.lexer.errors.errors) out += " " + render_error(*e);
  return out;
}

std::string object_lit(std::string_view text, SyntaxOptions options) {
  TestParser t(text, options);
  return outcome(t.p(), t->parse_object_lit());
}

std::string pattern(std::string_view text, SyntaxOptions options, ContextFlags ctx = 0) {
  TestParser t(text, options);
  t->lexer.ctx |= ctx;
  return outcome(t.p(), t->parse_binding_pattern(false));
}

// The parameters between the parentheses of `text` (which starts with "(").
std::string params(std::string_view text, SyntaxOptions options, ContextFlags ctx = 0) {
  TestParser t(text, options);
  t->lexer.ctx |= ctx;
  t->bump();
  Result<List<Param>> r = t->parse_formal_params();
  std::string out = outcome(t.p(), r);
  if (r.ok()) out += " ; next " + std::string(token_kind_name(t->current.kind));
  return out;
}

const char* const kUnexpectedJs =
    "Unexpected { got: \"b\", expected: \"... , *,  (, [, :, , ?, = or an identifier\" }";
const char* const kUnexpectedTs =
    "Unexpected { got: \"b\", expected: \"... , *,  (, [, :, , ?, =, an identifier, public, "
    "protected, private, readonly, <.\" }";

TEST(ObjectLit, PropertyTailErrorsNameTheLanguage) {
  EXPECT_EQ(object_lit("{ a b }", kJs),
            std::string("fatal Error { error: (5..6, ") + kUnexpectedJs + ") } |");
  EXPECT_EQ(object_lit("{ a b }", kTs),
            std::string("fatal Error { error: (5..6, ") + kUnexpectedTs + ") } |");
}

TEST(ObjectLit, JavaScriptOnlyForms) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      // no TS1005 recovery: a key that is no name cannot stand alone
      {"{ 'a' }",
       "fatal Error { error: (7..8, Unexpected { got: \"}\", expected: \"identifier\" }) } |"},
      // a bigint key is an ordinary getter key
      {"{ get 1n() {} }", "ok |"},
      // no sequence in a computed key
      {"{ [a, b]: 1 }", "fatal Error { error: (5..6, Expected(\"]\", \",\")) } |"},
      // `<` starts no method
      {"{ m<T>() {} }",
       "fatal Error { error: (4..5, Unexpected { got: \"<\", expected: \"... , *,  (, [, :, , ?, "
       "= or an identifier\" }) } |"},
      // the optional marker is reported in every language, then the colon is refused
      {"{ a?: 1 }",
       "fatal Error { error: (5..6, Unexpected { got: \":\", expected: \"... , *,  (, [, :, , ?, "
       "= or an identifier\" }) } | Error { error: (4..5, TS1162) }"},
      // no modifier is skipped: `public` is the key
      {"{ public: 1, public }", "ok |"},
      // `this` names no parameter without TypeScript
      {"{ set x(this, v) {} }", "fatal Error { error: (9..13, ExpectedIdent) } |"},
  };
  for (const Case& c : cases) EXPECT_EQ(object_lit(c.text, kJs), c.want) << c.text;
}

TEST(ObjectLit, SetterThisParameterInTypeScript) {
  TestParser t("{ set x(v, this) {} }", kTs);
  Result<Expr> r = t->parse_object_lit();
  ASSERT_TRUE(r.ok());
  const Prop* prop = r.value().as_Object()->props[0].as_Prop();
  const SetterProp* s = prop->as_Setter();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->this_param.as_Ident()->id.sym.view(), "v");
  EXPECT_EQ(s->param.as_Ident()->id.sym.view(), "this");
  EXPECT_TRUE(t->lexer.errors.errors.empty());
}

TEST(ObjectLit, SetterWithoutParameterGetsAnInvalidOne) {
  TestParser t("{ set x() {} }", kTs);
  Result<Expr> r = t->parse_object_lit();
  ASSERT_TRUE(r.ok());
  const SetterProp* s = r.value().as_Object()->props[0].as_Prop()->as_Setter();
  ASSERT_NE(s->param.as_Invalid(), nullptr);
  EXPECT_EQ(s->param.as_Invalid()->span, (Span{0, 0}));
  EXPECT_TRUE(s->this_param.is_none());
  EXPECT_EQ(t->lexer.errors.errors.size(), 2u);
}

// The getter and setter syntax of the oldest edition is refused only under TypeScript.
TEST(ObjectLit, Es3Accessors) {
  auto errors = [](std::string_view text, SyntaxOptions options) {
    auto map = std::make_shared<SourceMap>();
    auto file = map->new_source_file(FileName::anonymous(), text);
    Arena arena;
    Parser p(arena, *file, options, TargetVersion::Es3);
    return outcome(p, p.parse_object_lit());
  };
  EXPECT_EQ(errors("{ get a() {}, set b(v) {} }", kTs),
            "ok | Error { error: (7..8, TS1056) } Error { error: (19..20, TS1056) }");
  EXPECT_EQ(errors("{ get a() {}, set b(v) {} }", kJs), "ok |");
}

TEST(ObjectLit, TrailingCommasAreNotedForThePatternConversion) {
  struct Case {
    const char* text;
    bool array;
    std::optional<Span> comma;
  };
  const Case cases[] = {
      {"[a,]", true, Span{3, 4}},   {"[...a,]", true, Span{6, 7}}, {"[a,,]", true, std::nullopt},
      {"[,]", true, std::nullopt},  {"[]", true, std::nullopt},    {"{a,}", false, Span{3, 4}},
      {"{a}", false, std::nullopt}, {"{}", false, std::nullopt},
  };
  for (const Case& c : cases) {
    TestParser t(c.text, kTs);
    Result<Expr> r = c.array ? t->parse_array_lit() : t->parse_object_lit();
    ASSERT_TRUE(r.ok()) << c.text;
    auto& map = t->state.trailing_comma_spans;
    auto it = map.find(t.at(0));
    if (c.comma) {
      ASSERT_NE(it, map.end()) << c.text;
      EXPECT_EQ(it->second, *c.comma) << c.text;
    } else {
      EXPECT_EQ(it, map.end()) << c.text;
    }
  }
}

TEST(ObjectLit, ConditionalColonIsClearedInsideAndRestoredAfter) {
  for (const char* text : {"[a]", "{ a }", "[a b]", "{ a b }"}) {
    TestParser t(text, kTs);
    t->lexer.ctx |= ctx::ExpectConditionalColon;
    Result<Expr> r = text[0] == '[' ? t->parse_array_lit_expr() : t->parse_object_lit_expr();
    (void)r;
    EXPECT_TRUE(t->has_ctx(ctx::ExpectConditionalColon)) << text;
  }
}

TEST(ObjectLit, MutedErrorsLeaveNoTrace) {
  TestParser t("{ a?, set c() {}, [d, e]: 1, 'b' }", kTs);
  t->lexer.ctx |= ctx::MuteErrors;
  EXPECT_EQ(outcome(t.p(), t->parse_object_lit()), "ok |");
}

TEST(BindingPattern, JavaScriptAndDeclarationFiles) {
  constexpr SyntaxOptions kDts = kTs | syntax::DeclarationFile;
  struct Case {
    const char* text;
    SyntaxOptions options;
    ContextFlags ctx;
    const char* span_and_optional;
  };
  // `?` after a pattern is taken only in declaration files and ambient code; the array
  // pattern's span takes it in, the object pattern's does not.
  const Case cases[] = {
      {"[a]?", kDts, 0, "1..5 optional"},
      {"{a}?", kDts, 0, "1..4 optional"},
      {"[a]?", kTs, ctx::InAmbient, "1..5 optional"},
      {"{a}?", kTs, ctx::InAmbient, "1..4 optional"},
      {"[a]?", kTs, 0, "1..4"},
      {"{a}?", kTs, 0, "1..4"},
  };
  for (const Case& c : cases) {
    TestParser t(c.text, c.options);
    t->lexer.ctx |= c.ctx;
    Result<Pat> r = t->parse_binding_pattern(false);
    ASSERT_TRUE(r.ok()) << c.text;
    bool optional =
        r.value().as_Array() ? r.value().as_Array()->optional : r.value().as_Object()->optional;
    std::string got;
    span_debug_fmt(pat_span(r.value()), got);
    if (optional) got += " optional";
    EXPECT_EQ(got, c.span_and_optional) << c.text << " " << c.options;
  }
}

TEST(BindingPattern, Failures) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"(a)",
       "fatal Error { error: (1..2, Unexpected { got: \"(\", expected: \"yield, an identifier, [ "
       "or {\" }) } |"},
      {"{ 'a' }",
       "fatal Error { error: (7..8, Unexpected { got: \"}\", expected: \"an identifier\" }) } |"},
      {"{ [k] }",
       "fatal Error { error: (7..8, Unexpected { got: \"}\", expected: \"an identifier\" }) } |"},
      // the NonLastRestParam record made before the fatal error stays
      {"{ ...a, ...{ b } }",
       "fatal Error { error: (9..17, DotsWithoutIdentifier) } | Error { error: (3..7, "
       "NonLastRestParam) }"},
      // the lexing error of the current token is the failure itself
      {"i\\u0066", "fatal Error { error: (1..8, EscapeInReservedWord { word: \"if\" }) } |"},
  };
  for (const Case& c : cases) EXPECT_EQ(pattern(c.text, kJs), c.want) << c.text;
}

TEST(BindingPattern, DefaultsInAmbientCode) {
  EXPECT_EQ(pattern("[a = 1, { b = 2 }]", kTs, ctx::InAmbient),
            "ok | Error { error: (2..7, TS2371) }");
}

TEST(FormalParams, ListShapes) {
  EXPECT_EQ(params("()", kTs), "ok | ; next RParen");
  EXPECT_EQ(params("(a, b,)", kTs), "ok | ; next RParen");
  EXPECT_EQ(params("(a b)", kTs), "fatal Error { error: (4..5, Expected(\",\", \"b\")) } |");
  // no optional marker without TypeScript
  EXPECT_EQ(params("(a?)", kJs), "fatal Error { error: (3..4, Expected(\",\", \"?\")) } |");
  // no modifier is skipped without TypeScript: `public a` is two names
  EXPECT_EQ(params("(public a)", kJs), "fatal Error { error: (9..10, Expected(\",\", \"a\")) } |");
}

TEST(FormalParams, ParameterTrees) {
  TestParser t("(@d public a?: T = 1, readonly [b], ...c: U)", kTs);
  t->bump();
  Result<List<Param>> r = t->parse_formal_params();
  ASSERT_TRUE(r.ok());
  const List<Param>& ps = r.value();
  ASSERT_EQ(ps.size, 3u);
  // the span of a parameter starts at its first decorator; its default's at the modifier
  EXPECT_EQ(ps[0].span, (Span{2, 21}));
  EXPECT_EQ(ps[0].decorators.size, 1u);
  const AssignPat* a = ps[0].pat.as_Assign();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->span, (Span{5, 21}));
  EXPECT_TRUE(a->left.as_Ident()->id.optional);
  EXPECT_NE(a->left.as_Ident()->type_ann, nullptr);
  EXPECT_NE(ps[1].pat.as_Array(), nullptr);
  const RestPat* rest = ps[2].pat.as_Rest();
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->span, (Span{37, 44}));
  EXPECT_EQ(rest->dot3_token, (Span{37, 40}));
  EXPECT_NE(rest->type_ann, nullptr);
  std::string errors = outcome(t.p(), r);
  EXPECT_EQ(errors,
            "ok | Error { error: (12..17, TS1015) } Error { error: (5..21, TS2369) } Error { "
            "error: (23..35, TS2369) }");
}

TEST(FormalParams, RestDefaultBecomesAnAssignPattern) {
  TestParser t("(...r = [])", kTs);
  t->bump();
  Result<List<Param>> r = t->parse_formal_params();
  ASSERT_TRUE(r.ok());
  const RestPat* rest = r.value()[0].pat.as_Rest();
  ASSERT_NE(rest, nullptr);
  const AssignPat* a = rest->arg.as_Assign();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->span, (Span{2, 11}));
  EXPECT_EQ(outcome(t.p(), r), "ok | Error { error: (5..6, TS1048) }");
}

TEST(FormalParams, OptionalDefaultedPattern) {
  // An arrow default with a block body ends before the `?`, which a defaulted pattern cannot take.
  EXPECT_EQ(params("(a = () => {}?)", kTs),
            "fatal Error { error: (14..15, TsBindingPatCannotBeOptional) } |");
  // ambient code accepts it without effect (and reports the arrow's body and the default)
  EXPECT_EQ(
      params("(a = () => {}?)", kTs, ctx::InAmbient),
      "ok | Error { error: (12..13, TS1183) } Error { error: (2..14, TS2371) } ; next RParen");
}

TEST(FormalParams, ModifierNeedsANameAfterIt) {
  TestParser t("(public)", kTs);
  t->bump();
  Result<List<Param>> r = t->parse_formal_params();
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value()[0].pat.as_Ident()->id.sym.view(), "public");
  EXPECT_TRUE(t->lexer.errors.errors.empty());
}

// Nesting deeper than the stack allows ends in the guard's fatal error, whatever the nesting
// production (the depth at which it trips depends on the build, so only the kind is checked).
TEST(DeepInput, EndsInTheGuardsError) {
  constexpr int kDepth = 200000;
  auto repeat = [](std::string_view s, int n) {
    std::string out;
    out.reserve(s.size() * n);
    for (int i = 0; i < n; i++) out += s;
    return out;
  };
  const std::string cases[] = {
      "let " + repeat("[", kDepth) + "a" + repeat("]", kDepth) + " = x;",
      "let " + repeat("{a:", kDepth) + "b" + repeat("}", kDepth) + " = x;",
      "function f(" + repeat("[", kDepth) + ") {}",
      "x = " + repeat("[", kDepth) + repeat("]", kDepth) + ";",
      "x = " + repeat("{a:", kDepth) + "1" + repeat("}", kDepth) + ";",
      "x = " + repeat("{[", kDepth) + "1" + repeat("]: 1}", kDepth) + ";",
      "x = " + repeat("{m(){ return ", kDepth) + "1" + repeat("}}", kDepth) + ";",
  };
  for (const std::string& text : cases) {
    std::string errors = parse_errors(text);
    EXPECT_NE(errors.find("input that nests less deeply"), std::string::npos)
        << text.substr(0, 30) << ": " << errors.substr(0, 200);
  }
}

}  // namespace
}  // namespace quern::testing
