// Parenthesised forms, arrow functions, async forms, generic arrows and expressions converted to
// patterns. Each case parses one expression with parse_expr and prints it in a compact form
// (arrows with their parameter patterns, spans where they are the point), with the recorded
// errors.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lexer/error.h"
#include "parse_helper.h"

namespace quern::testing {
namespace {

// The expression and pattern printers call each other: a pattern can hold a default value or a
// computed key, and an arrow expression holds patterns. Declaring both here lets the helpers above
// their definitions, such as show_prop_name, use either one.
std::string show(const Expr& e);
std::string show(const Pat& p);

// Positions in the expected strings count from 1 and the end is exclusive. In "(a, b)" the
// sequence runs from "a" at 2 to just after "b" at 5, which gives 2..6.
std::string span_text(Span s) {
  std::string out;
  span_debug_fmt(s, out);
  return out;
}

// Keys that are neither plain names nor computed print as "<key>", so a case using one cannot tell
// which key was parsed.
std::string show_prop_name(const PropName& n) {
  if (const IdentName* id = n.as_Ident()) return std::string(id->sym.view());
  if (const ComputedPropName* c = n.as_Computed()) return "[" + show(c->expr) + "]";
  return "<key>";
}

// Only the presence of an annotation is shown, with ": T" standing for whatever type was written.
// The parameter "[b]: U" therefore prints as "[b]: T"; tests that care about the annotation itself
// read its node.
std::string show_ann(const TsTypeAnn* ann) { return ann ? ": T" : ""; }

std::string show(const Pat& p) {
  switch (p.kind) {
    case Pat::Kind::Ident: {
      const BindingIdent& b = *p.as_Ident();
      return std::string(b.id.sym.view()) + (b.id.optional ? "?" : "") + show_ann(b.type_ann);
    }
    case Pat::Kind::Array: {
      const ArrayPat& a = *p.as_Array();
      std::string out = "[";
      for (size_t i = 0; i < a.elems.size; i++) {
        if (i) out += ", ";
        // A hole adds nothing between its separators, so the elements a, hole, b print as "[a, ,
        // b]". A hole kept at the end would show as a trailing ", ", which is how the ToPat cases
        // can see that such holes are dropped.
        if (!a.elems[i].is_none()) out += show(a.elems[i]);
      }
      return out + "]" + show_ann(a.type_ann);
    }
    case Pat::Kind::Object: {
      const ObjectPat& o = *p.as_Object();
      std::string out = "{";
      for (size_t i = 0; i < o.props.size; i++) {
        if (i) out += ", ";
        const ObjectPatProp& prop = o.props[i];
        if (const KeyValuePatProp* kv = prop.as_KeyValue()) {
          out += show_prop_name(kv->key) + ": " + show(kv->value);
        } else if (const AssignPatProp* a = prop.as_Assign()) {
          out += std::string(a->key.id.sym.view());
          // A shorthand property without a default has no value here and prints as its bare name.
          // "{a, b = 1}" thus keeps the two forms apart.
          if (!a->value.is_none()) out += " = " + show(a->value);
        } else {
          out += "..." + show(prop.as_Rest()->arg);
        }
      }
      return out + "}" + show_ann(o.type_ann);
    }
    case Pat::Kind::Rest:
      // The annotation may sit on the rest element or on its argument, and the printed text is the
      // same for both. "...a: T" does not say which node owns it.
      return "..." + show(p.as_Rest()->arg) + show_ann(p.as_Rest()->type_ann);
    case Pat::Kind::Assign:
      return show(p.as_Assign()->left) + " = " + show(p.as_Assign()->right);
    case Pat::Kind::Invalid:
      return "<invalid " + span_text(p.as_Invalid()->span) + ">";
    // An assignment pattern may hold an expression such as a member access as its target. The
    // "expr(...)" wrapper separates that from a binding name, so "[a.b] = x" shows "expr(a.b)"
    // where "[a] = x" shows "a".
    case Pat::Kind::Expr:
      return "expr(" + show(*p.as_Expr()) + ")";
  }
  return "<pat>";
}

// Assignment targets have node types of their own. Their array, object and member pointers are
// wrapped again as a Pat or Expr so that the two show functions print them, and a target looks the
// same as the equal pattern elsewhere.
std::string show_target(const AssignTarget& t) {
  if (const AssignTargetPat* p = t.as_Pat()) {
    if (ArrayPat* a = p->as_Array()) return show(Pat::Array(a));
    if (ObjectPat* o = p->as_Object()) return show(Pat::Object(o));
    return "<invalid>";
  }
  const SimpleAssignTarget& s = *t.as_Simple();
  if (const BindingIdent* b = s.as_Ident()) return std::string(b->id.sym.view());
  if (s.kind == SimpleAssignTarget::Kind::Member) return show(Expr::Member(s.as_Member()));
  return "<target>";
}

// Only sequences, arrows, calls and invalid nodes print their spans, which keeps the expected
// strings short. Conditional, binary, assignment and "as" expressions add their own brackets to
// show grouping, so a source "(a in b)" prints as "((a in b))": the outer pair is the Paren node,
// the inner pair comes from the printer.
std::string show(const Expr& e) {
  switch (e.kind) {
    case Expr::Kind::Ident:
      return std::string(e.as_Ident()->sym.view());
    case Expr::Kind::Lit: {
      const Lit& l = *e.as_Lit();
      // Literals print their raw text rather than their value, so a string literal appears with
      // whatever quotes and escapes its raw text holds.
      if (const Number* n = l.as_Num()) return std::string(n->raw.value.view());
      if (const Str* s = l.as_Str()) return std::string(s->raw.value.view());
      return "<lit>";
    }
    case Expr::Kind::Paren:
      return "(" + show(e.as_Paren()->expr) + ")";
    case Expr::Kind::Seq: {
      const SeqExpr& s = *e.as_Seq();
      std::string out = "seq" + span_text(s.span) + "{";
      for (size_t i = 0; i < s.exprs.size; i++) out += (i ? ", " : "") + show(s.exprs[i]);
      return out + "}";
    }
    case Expr::Kind::Arrow: {
      const ArrowExpr& a = *e.as_Arrow();
      // The layout is "arrow", span, optional "async", type parameter count, parameters, optional
      // ": R" and body. "<T>(x: T) => x" gives "arrow1..15 <#1>(x: T) => x". The bare name form "x
      // => 1" prints with brackets too, since the parameter list is always bracketed.
      std::string out = "arrow" + span_text(a.span) + (a.is_async ? " async " : " ");
      if (a.type_params) out += "<#" + std::to_string(a.type_params->params.size) + ">";
      out += "(";
      for (size_t i = 0; i < a.params.size; i++) out += (i ? ", " : "") + show(a.params[i]);
      out += ")";
      if (a.return_type) out += ": R";
      out += " => ";
      if (const Expr* body = a.body.as_Expr()) {
        out += show(*body);
      } else {
        // A block body prints as "{}" whatever statements it holds, so no case can check the
        // contents of a block through this text.
        out += "{}";
      }
      return out;
    }
    case Expr::Kind::Call: {
      const CallExpr& c = *e.as_Call();
      // The span follows the callee, before the arguments, as in "async1..10(a)". The callee must
      // be an expression, because the pointer is used without a check.
      std::string out = show(*c.callee.as_Expr()) + span_text(c.span) + "(";
      for (size_t i = 0; i < c.args.size; i++) {
        out += (i ? ", " : "") + std::string(c.args[i].spread.present ? "..." : "") +
               show(c.args[i].expr);
      }
      return out + ")";
    }
    case Expr::Kind::Cond: {
      const CondExpr& c = *e.as_Cond();
      return "(" + show(c.test) + " ? " + show(c.cons) + " : " + show(c.alt) + ")";
    }
    case Expr::Kind::Bin: {
      const BinExpr& b = *e.as_Bin();
      return "(" + show(b.left) + " " + enum_text(b.op) + " " + show(b.right) + ")";
    }
    case Expr::Kind::Assign: {
      const AssignExpr& a = *e.as_Assign();
      return "(" + show_target(a.left) + " " + enum_text(a.op) + " " + show(a.right) + ")";
    }
    case Expr::Kind::Member: {
      const MemberExpr& m = *e.as_Member();
      if (const IdentName* n = m.prop.as_Ident())
        return show(m.obj) + "." + std::string(n->sym.view());
      return show(m.obj) + "[" + show(m.prop.as_Computed()->expr) + "]";
    }
    case Expr::Kind::Object: {
      const ObjectLit& o = *e.as_Object();
      std::string out = "{";
      for (size_t i = 0; i < o.props.size; i++) {
        if (i) out += ", ";
        // A property list entry is either a Prop or a spread; a null Prop pointer selects the
        // spread.
        const Prop* p = o.props[i].as_Prop();
        if (p == nullptr) {
          out += "..." + show(o.props[i].as_Spread()->expr);
        } else if (const Ident* id = p->as_Shorthand()) {
          out += std::string(id->sym.view());
        } else if (const KeyValueProp* kv = p->as_KeyValue()) {
          out += show_prop_name(kv->key) + ": " + show(kv->value);
        } else if (const AssignProp* a = p->as_Assign()) {
          // This is the "{a = 1}" form, which is valid only once the literal becomes a pattern. It
          // is printed so that cases can show it surviving as an expression.
          out += std::string(a->key.sym.view()) + " = " + show(a->value);
        } else {
          out += "<prop>";
        }
      }
      return out + "}";
    }
    case Expr::Kind::Array:
      // Only the element count is shown. In "[[a] = []] = x" the default prints as "[#0]", which
      // sets an array literal apart from the array pattern "[a]" beside it.
      return "[#" + std::to_string(e.as_Array()->elems.size) + "]";
    case Expr::Kind::TsAs:
      return "(" + show(e.as_TsAs()->expr) + " as T)";
    case Expr::Kind::TsTypeAssertion:
      return "(<T>" + show(e.as_TsTypeAssertion()->expr) + ")";
    case Expr::Kind::Fn:
      return e.as_Fn()->function->is_async ? "<async fn>" : "<fn>";
    case Expr::Kind::Invalid:
      return "<invalid " + span_text(e.as_Invalid()->span) + ">";
    default:
      return "<expr>";
  }
}

// Gives the error name and its span, such as "TS1005 10..11". Message text is left out, so
// rewording a message does not affect the cases.
std::string show_error(const Error& e) {
  std::string out(syntax_error_name(e.error.kind));
  out += ' ';
  span_debug_fmt(e.span, out);
  return out;
}

struct Parsed {
  std::string tree;    // the compact form, or "fatal " and the error
  std::string errors;  // the recorded errors, "; "-separated
};

// The default context allows "in" as an operator and has no Strict flag. Tests that need strict
// code or a for head add flags to it, and one test drops InOperatorAllowed by passing TopLevel
// alone.
constexpr ContextFlags kExprCtx = ctx::InOperatorAllowed | ctx::MayBeModule | ctx::TopLevel;
constexpr SyntaxOptions kJs = 0;
// With JSX enabled a leading "<T>" may open an element, so the "<T>x" and "<T>(x) => x" cases use
// these options instead.
constexpr SyntaxOptions kTsNoJsx = syntax::TypeScript;

Parsed parse(std::string_view text, SyntaxOptions options = syntax::kCheckOptions,
             ContextFlags ctx = kExprCtx) {
  TestParser t(text, options);
  // The context has to be set before parse_expr runs, since the parse depends on it for such
  // things as strict names and for heads.
  t->lexer.ctx = ctx;
  Parsed out;
  Result<Expr> r = t->parse_expr();
  out.tree = r.ok() ? show(r.value()) : "fatal " + show_error(*r.error());
  // A successful parse may stop before the end of the text. The kind of the token it stopped at is
  // then appended, as in "x |FatArrow", so a case cannot pass while silently leaving input behind.
  if (r.ok() && !t->is(TokenKind::EndOfFile))
    out.tree += " |" + std::string(token_kind_name(t->current.kind));
  // Recorded errors are gathered after a fatal result too. "f() = 1" yields both the fatal
  // InvalidAssignTarget and a recorded TS2406.
  for (const Error* e : t->lexer.errors.errors) {
    if (!out.errors.empty()) out.errors += "; ";
    out.errors += show_error(*e);
  }
  return out;
}

struct Case {
  const char* text;
  const char* tree;
  // Leaving this out of a case means that no recorded error is expected; errors are compared
  // either way.
  const char* errors = "";
};

void check_cases(const std::vector<Case>& cases, SyntaxOptions options = syntax::kCheckOptions,
                 ContextFlags ctx = kExprCtx) {
  for (const Case& c : cases) {
    Parsed p = parse(c.text, options, ctx);
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the source text
    // in the message identifies the entry that failed.
    EXPECT_EQ(p.tree, c.tree) << "source: " << c.text;
    EXPECT_EQ(p.errors, c.errors) << "source: " << c.text;
  }
}

// ---- Parenthesised expressions and calls of async ----------------------------------------------

TEST(Paren, ExpressionsSequencesAndTheirErrors) {
  check_cases({
      {"(a)", "(a)"},
      {"(a, b)", "(seq2..6{a, b})"},
      {"((a), (b, c))", "(seq2..13{(a), (seq8..12{b, c})})"},
      {"()", "fatal EmptyParenExpr 1..3"},
      {"(...a)", "fatal SpreadInParenExpr 5..6"},
      {"(a, ...b)", "fatal SpreadInParenExpr 8..9"},
      {"(...a, ...b)", "fatal SpreadInParenExpr 5..6"},
      {"(a,)", "(a)"},
      {"(a b)", "fatal Expected 4..5"},
      {"(a in b)", "((a in b))"},
  });
  // The item list is parsed with in allowed even where the context forbids it.
  check_cases({{"(a in b)", "((a in b))"}}, syntax::kCheckOptions, ctx::TopLevel);
}

// The same literal is an error or not depending on what follows. "({a = 1})" stays an expression
// and records AssignProperty at 3..8, while a following "=>" turns it into a parameter with a
// default and nothing is recorded.
TEST(Paren, CoverInitialisedNameStaysAnExpressionWithAnError) {
  check_cases({
      {"({a = 1})", "({a = 1})", "AssignProperty 3..8"},
      // Only the literal itself is inspected, not literals nested in it.
      {"({b: {a = 1}})", "({b: {a = 1}})"},
      {"({a = 1}) => a", "arrow1..15 ({a = 1}) => a"},
  });
}

// "async (" can begin a call or an async arrow, and only the token after ")" decides. With a line
// break after "async" the arrow reading is given up altogether, so in "async\n(a) => a" the "=>"
// is left over as the next token.
TEST(Paren, CallOfAFunctionNamedAsync) {
  check_cases({
      {"async (a)", "async1..10(a)"},
      {"async (...a, b)", "async1..16(...a, b)"},
      {"async ()", "async1..9()"},
      // A line break before "(" leaves the call to the member chain of an identifier.
      {"async\n(a)", "async1..10(a)"},
      {"async (a) => a", "arrow1..15 async (a) => a"},
      {"async\n(a) => a", "async1..10(a) |FatArrow"},
      {"async function f() {}", "<async fn>"},
  });
}

// ---- Arrows
// --------------------------------------------------------------------------------------

TEST(Arrow, ParameterListsAndSpans) {
  check_cases({
      {"() => 1", "arrow1..8 () => 1"},
      {"(a, b) => a", "arrow1..12 (a, b) => a"},
      {"(a, ...rest) => 0", "arrow1..18 (a, ...rest) => 0"},
      {"({a, b}) => a", "arrow1..14 ({a, b}) => a"},
      {"([a, , b], {c: [d]}) => 0", "arrow1..26 ([a, , b], {c: [d]}) => 0"},
      {"(a = 1, {b} = {}) => 0", "arrow1..23 (a = 1, {b} = {}) => 0"},
      {"(a,) => 0", "arrow1..10 (a) => 0"},
      {"x => 1", "arrow1..7 (x) => 1"},
      {"async x => 1", "arrow1..13 async (x) => 1"},
      {"async => 1", "arrow1..11 (async) => 1"},
      {"a => b => c", "arrow1..12 (a) => arrow6..12 (b) => c"},
  });
}

// An error at the end of input has an empty span just past the last character: "async x" is 7
// characters long, so the missing "=>" is reported at 8..8.
TEST(Arrow, WhereArrowsAreRejected) {
  check_cases({
      {"(a)\n=> 1", "fatal LineBreakBeforeArrow 1..4"},
      {"x + (a) => 1", "fatal ArrowNotAllowed 5..8"},
      {"async x", "fatal Expected 8..8"},
      {"async x y", "fatal Expected 9..10"},
      // A line break after a name leaves the name alone.
      {"x\n=> 1", "x |FatArrow"},
  });
}

// A block body ends the arrow, so an operator after it is recorded as TS1005 at that operator and
// parsing goes on with the arrow as left operand. Precedence still holds: "* 2 + 1" groups the
// product first. In "() => 1 + 2" the "+" simply belongs to the expression body.
TEST(Arrow, BlockBodyFollowedByAnOperator) {
  check_cases({
      {"() => {} + 1", "(arrow1..9 () => {} + 1)", "TS1005 10..11"},
      {"() => {}\n+ 1", "(arrow1..9 () => {} + 1)", "TS1005 10..11"},
      {"() => {} * 2 + 1", "((arrow1..9 () => {} * 2) + 1)", "TS1005 10..11"},
      // The expression left after the operators still ends where it must, or a second TS1005.
      {"() => {} + 1 2", "(arrow1..9 () => {} + 1) |NumLit", "TS1005 10..11; TS1005 14..15"},
      {"() => 1 + 2", "arrow1..12 () => (1 + 2)"},
      // in and instanceof are no such operators.
      {"() => {} in a", "arrow1..9 () => {} |InKw"},
  });
}

// In "(a, b\n=> c)" the items a and b stay in the sequence and also become parameters of an arrow
// added as a third item. That arrow's span starts at the last item before "=>", here b at 5, not
// at the first parameter.
TEST(Arrow, ArrowItemsInsideTheList) {
  check_cases({
      // A line break before "=>" ends the name; the arrow then takes every item so far.
      {"(a\n=> b)", "(seq2..8{a, arrow2..8 (a) => b})"},
      {"(a, b\n=> c)", "(seq2..11{a, b, arrow5..11 (a, b) => c})"},
      {"(1 =>)", "(1)"},
      // Earlier arrow items are parameters that cannot be: InvalidPat for each.
      {"(a, b\n=> 1, c\n=> 2)",
       "(seq2..19{a, b, arrow5..11 (a, b) => 1, c, arrow13..19 (a, b, <invalid 5..11>, c) => 2})",
       "InvalidPat 5..11"},
  });
}

TEST(Arrow, ArrowItemConversionsHaveABudget) {
  // (a, b: T => 1, b: T => 1, ...): each "=>" converts every item so far, and each earlier arrow
  // item records InvalidPat again, n * (n - 1) / 2 errors for n arrows.
  auto list = [](int n) {
    // For n = 2 this builds "(a, b: T => 1, b: T => 1);". The closing ";" stands where an "=>"
    // would be needed after the list.
    std::string text = "(a";
    for (int i = 0; i < n; i++) text += ", b: T => 1";
    return text + ");";
  };
  Parsed small = parse(list(20));
  size_t invalid = 0;
  for (size_t at = small.errors.find("InvalidPat"); at != std::string::npos;
       at = small.errors.find("InvalidPat", at + 1)) {
    invalid++;
  }
  // The first arrow finds no earlier arrow item, the second finds one and the twentieth finds 19,
  // so the total is 0 + 1 + ... + 19 = 190.
  EXPECT_EQ(invalid, 20u * 19u / 2u);
  // An annotated item makes the list arrow parameters, so the missing "=>" after it is fatal.
  EXPECT_EQ(small.tree.rfind("fatal Expected", 0), 0u) << small.tree.substr(0, 80);
  // Thousands of them would take gigabytes of errors and copies: the guard ends the parse.
  Parsed large = parse(list(5000));
  EXPECT_EQ(large.tree.rfind("fatal Unexpected", 0), 0u) << large.tree.substr(0, 80);
}

// An item taken as a parameter remains in the sequence as well, so the tree holds it twice. The
// conversion must build new nodes, or a later change to one place would also alter the other.
TEST(Arrow, ArrowItemParametersShareNoNodeWithTheItems) {
  TestParser t("(a, {b: c}\n=> 1)");
  t->lexer.ctx = kExprCtx;
  Result<Expr> r = t->parse_expr();
  ASSERT_TRUE(r.ok());
  const SeqExpr& seq = *r.value().as_Paren()->expr.as_Seq();
  ASSERT_EQ(seq.exprs.size, 3u);
  const KeyValueProp* lit_prop = seq.exprs[1].as_Object()->props[0].as_Prop()->as_KeyValue();
  const ArrowExpr& arrow = *seq.exprs[2].as_Arrow();
  const KeyValuePatProp* pat_prop = arrow.params[1].as_Object()->props[0].as_KeyValue();
  // Compares the addresses of the two key nodes. The printed form checked next shows that the copy
  // still has the same content.
  EXPECT_NE(lit_prop->key.ptr, pat_prop->key.ptr);
  EXPECT_EQ(show(Pat::Object(arrow.params[1].as_Object())), "{b: c}");
}

// Parameter modifiers such as "private" are accepted, reported as TS2369 over the whole parameter,
// and left out of the pattern. "?" after a name is ambiguous: it marks an optional parameter in
// "(x?, y)" but begins a conditional in "(a ? b : c)".
TEST(Arrow, TypeScriptParameters) {
  check_cases({
      {"(a?: number, b = 1) => a", "arrow1..25 (a?: T, b = 1) => a"},
      {"(x?) => 0", "arrow1..10 (x?) => 0"},
      {"(x?, y) => 0", "arrow1..13 (x?, y) => 0"},
      {"(x? = 1) => 0", "arrow1..14 (x? = 1) => 0"},
      {"(...a?) => 0", "arrow1..13 (...a?) => 0", "TS1047 6..7"},
      {"(...a: T[]) => 0", "arrow1..17 (...a: T) => 0"},
      {"({a}: T, [b]: U) => 0", "arrow1..22 ({a}: T, [b]: T) => 0"},
      {"(private x) => 0", "arrow1..17 (x) => 0", "TS2369 2..11"},
      {"(readonly x: T = 1) => 0", "arrow1..25 (x: T = 1) => 0", "TS2369 2..19"},
      {"(a): number => a", "arrow1..17 (a): R => a"},
      {"(a: string): void => {}", "arrow1..24 (a: T): R => {}"},
      {"(a ? b : c)", "((a ? b : c))"},
      // A pattern item makes an arrow; without "=>" that is an error.
      {"(a: T)", "fatal LineBreakBeforeArrow 1..7"},
      {"(a: T) 1", "fatal Expected 8..9"},
      {"(a?)", "fatal LineBreakBeforeArrow 1..5"},
      // The optional marker takes only a name.
      {"(a.b?) => 0", "fatal TsBindingPatCannotBeOptional 2..5"},
      {"(...a.b?) => 0", "fatal TsBindingPatCannotBeOptional 2..8", "TS1047 8..9"},
      // Outside the name path "?" begins a conditional.
      {"([a]?) => 0", "fatal TS1109 6..7"},
  });
}

TEST(Arrow, AnnotatedIdentifierSpansTheAnnotation) {
  TestParser t("(a?: number) => a");
  t->lexer.ctx = kExprCtx;
  Result<Expr> r = t->parse_expr();
  ASSERT_TRUE(r.ok());
  const BindingIdent& b = *r.value().as_Arrow()->params[0].as_Ident();
  // In "(a?: number)" the name is at 2, the colon at 4 and the type ends before 12. The
  // identifier's own span is widened to 2..12, so it must not be used as the extent of the bare
  // name.
  EXPECT_EQ(b.id.span, (Span{2, 12}));
  EXPECT_TRUE(b.id.optional);
  ASSERT_NE(b.type_ann, nullptr);
  EXPECT_EQ(b.type_ann->span, (Span{4, 12}));
}

// Without TypeScript a ":" after an item is not an annotation, so "(a: T)" fails at the colon,
// 3..4. A "?" can only begin a conditional.
TEST(Arrow, WithoutTypeScriptTheListIsPlainExpressions) {
  check_cases(
      {
          {"(...a = 1) => 0", "arrow1..16 (...a = 1) => 0", "TS1048 2..10"},
          {"(a, b) => a", "arrow1..12 (a, b) => a"},
          {"(a ? b : c)", "((a ? b : c))"},
          {"(a: T) => 0", "fatal Expected 3..4"},
      },
      kJs);
}

// After "?" the text "(a) : T => a" could be an arrow with return type T, or the consequent (a)
// followed by the alternate "T => a". The arrow reading is kept only if another ":" follows its
// body. "c ? (a): T => a : b" has one, so the arrow spans 5..16; without ": b" the alternate
// becomes the arrow at 11..17.
TEST(Arrow, InConditionalBranches) {
  check_cases({
      {"c ? (a) : b", "(c ? (a) : b)"},
      {"c ? (a): T => a : b", "(c ? arrow5..16 (a): R => a : b)"},
      {"c ? async (a): T => a : b", "(c ? arrow5..22 async (a): R => a : b)"},
      // Without the alternate's ":" after it, the arrow does not hold: (a) is the consequent.
      {"c ? (a) : T => a", "(c ? (a) : arrow11..17 (T) => a)"},
      {"c ? (a) : (b) => b", "(c ? (a) : arrow11..19 (b) => b)"},
      {"c ? (a): T => b : (d): U => e", "(c ? arrow5..16 (a): R => b : arrow19..30 (d): R => e)"},
      {"c ? d ? (a): T => a : b : e", "(c ? (d ? arrow9..20 (a): R => a : b) : e)"},
  });
  // Plain JavaScript has no return types, so the first ":" always separates the branches and the
  // second one is left unread.
  check_cases({{"c ? (a): T => a : b", "(c ? (a) : arrow10..16 (T) => a) |Colon"}}, kJs);
}

TEST(Arrow, NestedConditionalArrowsParseOnce) {
  // Each level tries the arrow with a return type, which parses the rest as its body, then
  // parses the rest again as the alternate: without reuse of finished parses this never ends.
  std::string text = "x = ";
  // Two parses of the rest at each of 200 levels would mean about 2 to the power 200 parses in
  // all. The empty error string also shows that abandoned attempts leave no errors behind.
  for (int i = 0; i < 200; i++) text += "c ? (a) : T => ";
  text += "0";
  Parsed p = parse(text);
  EXPECT_EQ(p.errors, "");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // full tree would be far too long to spell out.
  EXPECT_EQ(p.tree.rfind("(x = (c ? (a) : arrow", 0), 0u) << p.tree.substr(0, 80);
}

// After "async" on the same line, a name is taken as the parameter of an async arrow, and "=>"
// must follow. With TypeScript "as" needs a look further ahead: "async as T" is a type cast of the
// name async, while "async as => 0" is an arrow whose parameter is named as.
TEST(Arrow, AsyncWords) {
  check_cases({
      {"async as T", "(async as T)"},
      {"async as => 0", "arrow1..14 async (as) => 0"},
      {"async class", "async |ClassKw"},
      {"async await", "fatal Expected 12..12"},
      {"async of", "fatal Expected 9..9"},
  });
  check_cases({{"async as T", "fatal Expected 10..11"}}, kJs);
}

// In a for head "async of x" reads as the loop variable async followed by "of", so the parse stops
// at "of" instead of demanding "=>". A plain for records TS1106 for it and a for await head does
// not. A following "=>" still makes it an arrow, even in a head.
TEST(Arrow, AsyncOfInForHeads) {
  check_cases({{"async of x", "async |OfKw", "TS1106 1..6"}}, syntax::kCheckOptions,
              kExprCtx | ctx::InForHead);
  check_cases({{"async of x", "async |OfKw"}}, syntax::kCheckOptions,
              kExprCtx | ctx::InForHead | ctx::InForAwaitHead);
  check_cases({{"async of => 0", "arrow1..14 async (of) => 0"}}, syntax::kCheckOptions,
              kExprCtx | ctx::InForHead);
}

// "<T>" may open a generic arrow or a type assertion. The arrow is tried first, and when it fails
// the text is parsed again as an assertion, with no error kept from the attempt.
TEST(Arrow, GenericArrows) {
  check_cases(
      {
          {"<T>(x: T) => x", "arrow1..15 <#1>(x: T) => x"},
          {"<T,>(x) => x", "arrow1..13 <#1>(x) => x"},
          {"async <T>(x) => x", "arrow1..18 async <#1>(x) => x"},
          // Not an arrow: the attempt leaves nothing behind.
          {"<T>x", "(<T>x)"},
          {"<T>(x)", "(<T>(x))"},
      },
      kTsNoJsx);
  check_cases({{"<T,>(x) => x", "arrow1..13 <#1>(x) => x"}});
}

// The check covers each name being bound, however deeply nested, and each error spans just that
// name. A key's value, a shorthand and a rest argument all bind; the default in "(a = eval)" only
// reads eval, so it records nothing. The last case shows that nothing is reported without the
// Strict flag.
TEST(Arrow, EvalAndArgumentsParametersInStrictCode) {
  const ContextFlags strict = kExprCtx | ctx::Strict;
  check_cases(
      {
          {"eval => 0", "arrow1..10 (eval) => 0", "EvalAndArgumentsInStrict 1..5"},
          {"(eval, [arguments]) => 0", "arrow1..25 (eval, [arguments]) => 0",
           "EvalAndArgumentsInStrict 2..6; EvalAndArgumentsInStrict 9..18"},
          {"({a: eval}) => 0", "arrow1..17 ({a: eval}) => 0", "EvalAndArgumentsInStrict 6..10"},
          {"({eval = 1}) => 0", "arrow1..18 ({eval = 1}) => 0", "EvalAndArgumentsInStrict 3..7"},
          {"({...arguments}) => 0", "arrow1..22 ({...arguments}) => 0",
           "EvalAndArgumentsInStrict 6..15"},
          {"(a = eval) => 0", "arrow1..16 (a = eval) => 0"},
      },
      syntax::kCheckOptions, strict);
  check_cases({{"(eval, [arguments]) => 0", "arrow1..25 (eval, [arguments]) => 0"}});
}

// ---- Expressions converted to patterns ---------------------------------------------------------

TEST(ToPat, ArrayTargets) {
  // Holes between elements are kept and trailing ones dropped, so "[a, ,]" becomes "[a]". Only
  // plain "=" turns into a default; "a += 1" is an invalid element. Both "a + b" and "1" are wrong
  // targets but end differently: the first is replaced by an invalid node, the second is kept as
  // an expression with NotSimpleAssign.
  check_cases({
      {"[a, , b] = x", "([a, , b] = x)"},
      {"[a, ,] = x", "([a] = x)"},
      {"[,] = x", "([] = x)"},
      {"[, ,] = x", "([] = x)"},
      {"[a = 1] = x", "([a = 1] = x)"},
      {"[[a] = []] = x", "([[a] = [#0]] = x)"},
      {"[a.b, c[0]] = x", "([expr(a.b), expr(c[0])] = x)"},
      {"[a + b] = x", "([<invalid 2..7>] = x)", "InvalidPat 2..7"},
      {"[1] = x", "([expr(1)] = x)", "NotSimpleAssign 2..3"},
      {"[a += 1] = x", "([<invalid 2..8>] = x)", "InvalidPat 2..8"},
  });
}

TEST(ToPat, RestElements) {
  // A rest element that is not last is removed from array patterns and parameter lists but kept in
  // object patterns, each with an error. Object rest also depends on use: an assignment accepts
  // "...[a]" and "...a.b", while a parameter turns "...[a]" into an invalid node with
  // DotsWithoutIdentifier.
  check_cases({
      {"[...a, b] = x", "([b] = x)", "NonLastRestParam 2..6"},
      {"[a, ...b] = x", "([a, ...b] = x)"},
      {"[a, ...b,] = x", "([a, ...b] = x)", "CommaAfterRestElement 9..10"},
      {"[...a = 1] = x", "([...a = 1] = x)", "TS1048 2..10"},
      {"({...a, b} = x)", "(({...a, b} = x))", "NonLastRestParam 3..7"},
      {"({...a,} = x)", "(({...a} = x))", "CommaAfterRestElement 7..8"},
      {"({...[a]} = x)", "(({...[a]} = x))"},
      {"({...a.b} = x)", "(({...expr(a.b)} = x))"},
      {"({...[a]}) => 0", "arrow1..16 ({...<invalid 3..9>}) => 0", "DotsWithoutIdentifier 3..9"},
      {"(...a, b) => 0", "arrow1..15 (b) => 0", "TS1014 2..6"},
      {"(...a,) => 0", "arrow1..13 (...a) => 0", "CommaAfterRestElement 6..7"},
      {"(...a: T, b) => 0", "arrow1..18 (b) => 0", "TS1014 2..9"},
  });
  // The rest element's span is its argument's, without the "...".
  TestParser t("[a, ...b] = x");
  t->lexer.ctx = kExprCtx;
  Result<Expr> r = t->parse_expr();
  ASSERT_TRUE(r.ok());
  const ArrayPat& a = *r.value().as_Assign()->left.as_Pat()->as_Array();
  const RestPat& rest = *a.elems[1].as_Rest();
  EXPECT_EQ(rest.span, (Span{8, 9}));
  EXPECT_EQ(rest.dot3_token, (Span{5, 8}));
}

// Methods and accessors have no pattern form and end the parse. A member value such as "b.c" can
// be assigned to but cannot be bound, so the same literal is accepted before "=" and yields an
// invalid node with InvalidPat before "=>".
TEST(ToPat, ObjectTargetsAndParameters) {
  check_cases({
      {"({a() {}}) => 0", "fatal InvalidPat 3..9"},
      {"({get a() {}} = x)", "fatal InvalidPat 3..13"},
      {"({set a(v) {}}) => 0", "fatal InvalidPat 3..14"},
      {"({a = 1}) => a", "arrow1..15 ({a = 1}) => a"},
      {"({a: b = 1, c: [d]} = x)", "(({a: b = 1, c: [d]} = x))"},
      {"({a: b.c} = x)", "(({a: expr(b.c)} = x))"},
      {"({a: b.c}) => 0", "arrow1..16 ({a: <invalid 6..9>}) => 0", "InvalidPat 6..9"},
      {"({[k]: v}) => 0", "arrow1..16 ({[k]: v}) => 0"},
  });
}

// Each item that cannot be bound is replaced by an invalid node and recorded, and conversion goes
// on with the next, so "(a + 1, f())" reports both. Even a name in extra brackets, "((a))", is
// refused.
TEST(ToPat, ParametersThatAreNoPatterns) {
  check_cases({
      {"((a)) => 0", "arrow1..11 (<invalid 2..5>) => 0", "InvalidPat 2..5"},
      {"(a.b) => 0", "arrow1..11 (<invalid 2..5>) => 0", "InvalidPat 2..5"},
      {"(a + 1, f()) => 0", "arrow1..18 (<invalid 2..7>, <invalid 9..12>) => 0",
       "InvalidPat 2..7; InvalidPat 9..12"},
      {"(a += 1) => 0", "arrow1..14 (<invalid 2..8>) => 0", "InvalidPat 2..8"},
  });
}

// A bad target both records TS2406 and ends the parse with InvalidAssignTarget at the same span.
// An array literal is a valid target only for plain "=", so "[a, b] += c" is refused.
TEST(ToPat, AssignmentTargetErrors) {
  check_cases({
      {"f() = 1", "fatal InvalidAssignTarget 1..4", "TS2406 1..4"},
      {"a.b = 1", "(a.b = 1)"},
      {"[a, b] += c", "fatal InvalidAssignTarget 1..7", "TS2406 1..7"},
  });
}

}  // namespace
}  // namespace quern::testing
