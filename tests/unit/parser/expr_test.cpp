// Expressions: precedence and associativity, assignment targets, conditionals and yield, unary,
// update and await forms, left-hand-side expressions, member, call and optional chains,
// literals and templates. Each case parses one expression with parse_expr and prints it in a
// compact parenthesised form, with the recorded errors.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lexer/error.h"
#include "parse_helper.h"

namespace quern::testing {
namespace {

std::string show(const Expr& e);

std::string show_args(const List<ExprOrSpread>& args) {
  std::string out = "(";
  for (size_t i = 0; i < args.size; i++) {
    if (i) out += ", ";
    if (args[i].spread.present) out += "...";
    out += show(args[i].expr);
  }
  return out + ")";
}

std::string show_type_args(const TsTypeParamInstantiation* ta) {
  if (ta == nullptr) return "";
  return "<#" + std::to_string(ta->params.size) + ">";
}

std::string show_member(const MemberExpr& m, bool optional) {
  std::string out = show(m.obj) + (optional ? "?." : "");
  if (const IdentName* n = m.prop.as_Ident())
    return out + (optional ? "" : ".") + std::string(n->sym.view());
  if (const PrivateName* n = m.prop.as_PrivateName()) {
    return out + (optional ? "#" : ".#") + std::string(n->name.view());
  }
  return out + "[" + show(m.prop.as_Computed()->expr) + "]";
}

std::string show_tpl(const Tpl& t) {
  std::string out = "`";
  for (size_t i = 0; i < t.quasis.size; i++) {
    out += t.quasis[i].raw.view();
    if (i < t.exprs.size) out += "${" + show(t.exprs[i]) + "}";
  }
  return out + "`";
}

std::string show_target(const AssignTarget& t) {
  if (const AssignTargetPat* p = t.as_Pat()) {
    return p->kind == AssignTargetPat::Kind::Array ? "[pat]" : "{pat}";
  }
  const SimpleAssignTarget& s = *t.as_Simple();
  switch (s.kind) {
    case SimpleAssignTarget::Kind::Ident:
      return std::string(s.as_Ident()->id.sym.view());
    case SimpleAssignTarget::Kind::Member:
      return show(Expr::Member(s.as_Member()));
    case SimpleAssignTarget::Kind::OptChain:
      return show(Expr::OptChain(s.as_OptChain()));
    case SimpleAssignTarget::Kind::SuperProp:
      return show(Expr::SuperProp(s.as_SuperProp()));
    case SimpleAssignTarget::Kind::Paren:
      return show(Expr::Paren(s.as_Paren()));
    case SimpleAssignTarget::Kind::TsInstantiation:
      return show(Expr::TsInstantiation(s.as_TsInstantiation()));
    default:
      return "<target>";
  }
}

std::string show_lit(const Lit& l) {
  switch (l.kind) {
    case Lit::Kind::Str:
      return std::string(l.as_Str()->raw.value.view());
    case Lit::Kind::Num:
      return std::string(l.as_Num()->raw.value.view());
    case Lit::Kind::BigInt:
      return std::string(l.as_BigInt()->raw.value.view());
    case Lit::Kind::Bool:
      return l.as_Bool()->value ? "true" : "false";
    case Lit::Kind::Null:
      return "null";
    case Lit::Kind::Regex:
      return "/" + std::string(l.as_Regex()->exp.view()) + "/" +
             std::string(l.as_Regex()->flags.view());
    default:
      return "<lit>";
  }
}

std::string show(const Expr& e) {
  switch (e.kind) {
    case Expr::Kind::Ident:
      return std::string(e.as_Ident()->sym.view());
    case Expr::Kind::Lit:
      return show_lit(*e.as_Lit());
    case Expr::Kind::This:
      return "this";
    case Expr::Kind::Bin: {
      const BinExpr& b = *e.as_Bin();
      return "(" + show(b.left) + " " + enum_text(b.op) + " " + show(b.right) + ")";
    }
    case Expr::Kind::Unary: {
      const UnaryExpr& u = *e.as_Unary();
      std::string op = enum_text(u.op);
      return "(" + op + (op.size() > 1 ? " " : "") + show(u.arg) + ")";
    }
    case Expr::Kind::Update: {
      const UpdateExpr& u = *e.as_Update();
      std::string op = enum_text(u.op);
      return u.prefix ? "(" + op + show(u.arg) + ")" : "(" + show(u.arg) + op + ")";
    }
    case Expr::Kind::Assign: {
      const AssignExpr& a = *e.as_Assign();
      return "(" + show_target(a.left) + " " + enum_text(a.op) + " " + show(a.right) + ")";
    }
    case Expr::Kind::Cond: {
      const CondExpr& c = *e.as_Cond();
      return "(" + show(c.test) + " ? " + show(c.cons) + " : " + show(c.alt) + ")";
    }
    case Expr::Kind::Seq: {
      std::string out = "(";
      const SeqExpr& s = *e.as_Seq();
      for (size_t i = 0; i < s.exprs.size; i++) out += (i ? ", " : "") + show(s.exprs[i]);
      return out + ")";
    }
    case Expr::Kind::Member:
      return show_member(*e.as_Member(), false);
    case Expr::Kind::SuperProp: {
      const SuperPropExpr& s = *e.as_SuperProp();
      if (const IdentName* n = s.prop.as_Ident()) return "super." + std::string(n->sym.view());
      return "super[" + show(s.prop.as_Computed()->expr) + "]";
    }
    case Expr::Kind::OptChain: {
      const OptChainExpr& o = *e.as_OptChain();
      std::string inner;
      if (const MemberExpr* m = o.base.as_Member()) {
        inner = show_member(*m, o.optional);
      } else {
        const OptCall& c = *o.base.as_Call();
        inner = show(c.callee) + (o.optional ? "?." : "") + show_type_args(c.type_args) +
                show_args(c.args);
      }
      return "?{" + inner + "}";
    }
    case Expr::Kind::Call: {
      const CallExpr& c = *e.as_Call();
      std::string callee;
      if (c.callee.kind == Callee::Kind::Super) {
        callee = "super";
      } else if (const Import* i = c.callee.as_Import()) {
        callee =
            std::string("import") +
            (i->phase == ImportPhase::Evaluation ? "" : "." + std::string(enum_text(i->phase)));
      } else {
        callee = show(*c.callee.as_Expr());
      }
      return callee + show_type_args(c.type_args) + show_args(c.args);
    }
    case Expr::Kind::New: {
      const NewExpr& n = *e.as_New();
      std::string out = "new " + show(n.callee) + show_type_args(n.type_args);
      if (n.args.present) out += show_args(n.args.list);
      return "(" + out + ")";
    }
    case Expr::Kind::Paren:
      return "p" + show(e.as_Paren()->expr);
    case Expr::Kind::Tpl:
      return show_tpl(*e.as_Tpl());
    case Expr::Kind::TaggedTpl: {
      const TaggedTpl& t = *e.as_TaggedTpl();
      return show(t.tag) + show_type_args(t.type_params) + show_tpl(*t.tpl);
    }
    case Expr::Kind::Yield: {
      const YieldExpr& y = *e.as_Yield();
      std::string kw = y.delegate ? "yield*" : "yield";
      return y.arg.is_none() ? "(" + kw + ")" : "(" + kw + " " + show(y.arg) + ")";
    }
    case Expr::Kind::Await:
      return "(await " + show(e.as_Await()->arg) + ")";
    case Expr::Kind::MetaProp:
      return enum_text(e.as_MetaProp()->kind);
    case Expr::Kind::PrivateName:
      return "#" + std::string(e.as_PrivateName()->name.view());
    case Expr::Kind::TsNonNull:
      return show(e.as_TsNonNull()->expr) + "!";
    case Expr::Kind::TsAs:
      return "(" + show(e.as_TsAs()->expr) + " as T)";
    case Expr::Kind::TsSatisfies:
      return "(" + show(e.as_TsSatisfies()->expr) + " satisfies T)";
    case Expr::Kind::TsConstAssertion:
      return "(" + show(e.as_TsConstAssertion()->expr) + " as const)";
    case Expr::Kind::TsTypeAssertion:
      return "(<T>" + show(e.as_TsTypeAssertion()->expr) + ")";
    case Expr::Kind::TsInstantiation:
      return show(e.as_TsInstantiation()->expr) + show_type_args(e.as_TsInstantiation()->type_args);
    case Expr::Kind::Invalid: {
      std::string out = "<invalid ";
      span_debug_fmt(e.as_Invalid()->span, out);
      return out + ">";
    }
    case Expr::Kind::Arrow:
      return "<arrow>";
    case Expr::Kind::Fn:
      return "<fn>";
    case Expr::Kind::Class:
      return "<class>";
    default:
      return "<expr>";
  }
}

std::string show_error(const Error& e) {
  std::string out(syntax_error_name(e.error.kind));
  out += ' ';
  span_debug_fmt(e.span, out);
  return out;
}

struct Parsed {
  std::string tree;    // the compact form, or "fatal " and the error
  std::string errors;  // the recorded errors, "; "-separated
  std::string rest;    // the token left current, empty at the end of input
};

constexpr ContextFlags kExprCtx = ctx::InOperatorAllowed | ctx::MayBeModule | ctx::TopLevel;

Parsed parse(std::string_view text, SyntaxOptions options = syntax::kCheckOptions,
             ContextFlags ctx = kExprCtx) {
  TestParser t(text, options);
  t->lexer.ctx = ctx;
  Parsed out;
  Result<Expr> r = t->parse_expr();
  if (r.ok()) {
    out.tree = show(r.value());
  } else {
    out.tree = "fatal " + show_error(*r.error());
  }
  for (const Error* e : t->lexer.errors.errors) {
    if (!out.errors.empty()) out.errors += "; ";
    out.errors += show_error(*e);
  }
  if (r.ok() && !t->is(TokenKind::EndOfFile)) out.rest = token_kind_name(t->current.kind);
  return out;
}

struct Case {
  const char* text;
  const char* tree;
  const char* errors = "";
  const char* rest = "";  // the token left current, when the expression ends before the text
};

void check_cases(const std::vector<Case>& cases, SyntaxOptions options = syntax::kCheckOptions,
                 ContextFlags ctx = kExprCtx) {
  for (const Case& c : cases) {
    Parsed p = parse(c.text, options, ctx);
    EXPECT_EQ(p.tree, c.tree) << "source: " << c.text;
    EXPECT_EQ(p.errors, c.errors) << "source: " << c.text;
    EXPECT_EQ(p.rest, c.rest) << "source: " << c.text;
  }
}

constexpr SyntaxOptions kJs = 0;
constexpr SyntaxOptions kTsNoJsx = syntax::TypeScript;

// ---- Precedence and associativity --------------------------------------------------------------

TEST(ExprBinary, PrecedenceAndAssociativity) {
  check_cases({
      {"a + b * c", "(a + (b * c))"},
      {"a * b + c", "((a * b) + c)"},
      {"a - b - c", "((a - b) - c)"},
      {"a ** b ** c", "(a ** (b ** c))"},
      {"a * b ** c", "(a * (b ** c))"},
      {"a || b && c", "(a || (b && c))"},
      {"a && b || c", "((a && b) || c)"},
      {"a | b ^ c & d", "(a | (b ^ (c & d)))"},
      {"a == b < c", "(a == (b < c))"},
      {"a < b << c", "(a < (b << c))"},
      {"a >>> b + c", "(a >>> (b + c))"},
      {"a instanceof b in c", "((a instanceof b) in c)"},
      {"a ?? b ?? c", "((a ?? b) ?? c)"},
      {"a != b !== c === d", "(((a != b) !== c) === d)"},
      {"a % b / c * d", "(((a % b) / c) * d)"},
      {"a >= b > c <= d", "(((a >= b) > c) <= d)"},
  });
}

TEST(ExprBinary, InIsAnOperatorOnlyWhereAllowed) {
  Parsed p = parse("a in b", syntax::kCheckOptions, ctx::TopLevel);
  EXPECT_EQ(p.tree, "a");
  EXPECT_EQ(p.rest, "InKw");
  check_cases({{"a in b", "(a in b)"}});
}

TEST(ExprBinary, ExponentWithUnaryOperand) {
  check_cases({
      {"-a ** b", "fatal UnaryInExp 7..8"},
      {"!a ** b", "fatal UnaryInExp 7..8"},
      {"typeof a ** b", "fatal UnaryInExp 13..14"},
      {"a ** -b", "(a ** (-b))"},
      {"(-a) ** b", "(p(-a) ** b)"},
      {"a ** -b ** c", "fatal UnaryInExp 12..13"},
  });
  // The record carries the rendering and the span of the left operand.
  TestParser t("-a ** b");
  t->lexer.ctx = kExprCtx;
  Result<Expr> r = t->parse_expr();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(
      render_error(*r.error()),
      "Error { error: (7..8, UnaryInExp { left: \"Unary(UnaryExpr { span: 1..3, op: \\\"-\\\", "
      "arg: Ident(Ident { span: 2..3, ctxt: #0, sym: \\\"a\\\", optional: false }) })\", "
      "left_span: 1..3 }) }");
}

TEST(ExprBinary, AwaitOperandOfExponent) {
  check_cases({{"await a ** b", "fatal UnaryInExp 12..13"}}, syntax::kCheckOptions,
              kExprCtx | ctx::InAsync);
}

TEST(ExprBinary, NullishMixedWithLogicalIsReportedOnce) {
  check_cases({
      {"a ?? b || c", "((a ?? b) || c)", "NullishCoalescingWithLogicalOp 1..12"},
      {"a || b ?? c", "((a || b) ?? c)", "NullishCoalescingWithLogicalOp 1..7"},
      {"a ?? b && c", "(a ?? (b && c))", "NullishCoalescingWithLogicalOp 6..12"},
      {"a && b ?? c", "((a && b) ?? c)", "NullishCoalescingWithLogicalOp 1..7"},
      {"a ?? b || c || d", "(((a ?? b) || c) || d)", "NullishCoalescingWithLogicalOp 1..12"},
  });
}

TEST(ExprBinary, MissingLeftOperandRecovers) {
  check_cases({
      {"* 1", "(<invalid 1..2> * 1)", "TS1109 1..2"},
      {"=== b", "(<invalid 1..4> === b)", "TS1109 1..4"},
  });
  check_cases({{"; x", "fatal TS1109 1..2"}});
}

TEST(ExprBinary, TypeScriptAsAndSatisfies) {
  check_cases({
      {"a + b as T", "((a + b) as T)"},
      {"a == b as T", "(a == (b as T))"},
      {"a + b satisfies T", "(a + (b satisfies T))"},
      {"x as const", "(x as const)"},
      {"x as A as B", "((x as T) as T)"},
      {"x as T >= y", "((x as T) >= y)"},
      {"x as T >> y", "((x as T) >> y)"},
  });
  Parsed p = parse("x\nas T");
  EXPECT_EQ(p.tree, "x");
  EXPECT_EQ(p.rest, "AsKw");
}

// ---- Unary, update and await -------------------------------------------------------------------

TEST(ExprUnary, PrefixPostfixAndRecovery) {
  check_cases({
      {"!a", "(!a)"},
      {"- - a", "(-(-a))"},
      {"typeof void delete a.b", "(typeof (void (delete a.b)))"},
      {"++a", "(++a)"},
      {"a--", "(a--)"},
      {"!)", "(!<invalid 1..1>)", "TS1109 2..3", "RParen"},
      {"f()++", "(f()++)", "TS2406 1..4"},
      {"++f()", "(++f())", "TS2406 3..6"},
  });
  Parsed p = parse("a\n++b");
  EXPECT_EQ(p.tree, "a");
  EXPECT_EQ(p.rest, "PlusPlus");
}

TEST(ExprUnary, DeleteOfAnIdentifierIsAStrictModeError) {
  check_cases({{"delete x.y", "(delete x.y)"}});
  check_cases({{"delete x", "(delete x)", "TS1102 8..9"}}, syntax::kCheckOptions,
              kExprCtx | ctx::Strict);
  // Outside strict code it waits until the program turns out to be a module.
  check_cases({{"delete x", "(delete x)"}});
}

TEST(ExprUnary, AwaitForms) {
  const ContextFlags in_fn = ctx::InOperatorAllowed | ctx::InFunctionBody;
  check_cases({{"await x", "(await x)", "AwaitInFunction 1..6"}}, syntax::kCheckOptions, in_fn);
  check_cases({{"await", "await"}}, syntax::kCheckOptions, in_fn);
  // AwaitStar is the operand's error; the binary level recovers from it at the `*`.
  check_cases({{"await * x", "(<invalid 7..8> * x)", "TS1109 7..8"}}, syntax::kCheckOptions,
              in_fn | ctx::InAsync);
  check_cases({{"await x", "(await x)"}}, syntax::kCheckOptions, in_fn | ctx::InAsync);
  // At the top level of a file that cannot be a module.
  check_cases({{"await x", "(await x)", "TopLevelAwaitInScript 1..6"}}, syntax::kCheckOptions,
              ctx::TopLevel | ctx::InOperatorAllowed);
  check_cases({{"await", "await", "InvalidIdentInAsync 1..6"}}, syntax::kCheckOptions,
              kExprCtx | ctx::InModule);
}

TEST(ExprUnary, TypeAssertionsWithoutJsx) {
  check_cases({{"<T>x", "(<T>x)"}, {"<const>x", "(x as const)"}}, kTsNoJsx);
}

// ---- Assignment, conditional, sequence, yield --------------------------------------------------

TEST(ExprAssign, TargetsAndAssociativity) {
  check_cases({
      {"a = b = c", "(a = (b = c))"},
      {"a.b += 1", "(a.b += 1)"},
      {"a[b] -= 1", "(a[b] -= 1)"},
      {"a ||= b", "(a ||= b)"},
      {"a &&= b", "(a &&= b)"},
      {"a ??= b", "(a ??= b)"},
      {"a >>>= b", "(a >>>= b)"},
      {"a?.b += 1", "(?{a?.b} += 1)", "TS2406 1..5"},
      {"a + b = c", "(a + b)", "", "Eq"},
  });
  check_cases({{"a?.b += 1", "(?{a?.b} += 1)", "NotSimpleAssign 1..5"}}, kJs);
  check_cases({{"f() += 1", "fatal InvalidAssignTarget 1..4", "TS2406 1..4"}});
}

TEST(ExprAssign, EvalAndArgumentsInStrictCode) {
  check_cases({{"eval += 1", "(eval += 1)", "TS2406 1..5; TS1100 1..5"}}, syntax::kCheckOptions,
              kExprCtx | ctx::Strict);
  check_cases({{"eval += 1", "(eval += 1)", "NotSimpleAssign 1..5"}}, kJs, kExprCtx | ctx::Strict);
}

TEST(ExprCond, BranchesAndMissingColon) {
  check_cases({
      {"a ? b : c", "(a ? b : c)"},
      {"a ? b : c = d", "(a ? b : (c = d))"},
      {"a ? b = 1 : c", "(a ? (b = 1) : c)"},
      {"a ? b ? c : d : e", "(a ? (b ? c : d) : e)"},
      {"a ? b : c ? d : e", "(a ? b : (c ? d : e))"},
      {"a ? b", "fatal Expected 6..6"},
  });
  // In a for head the consequent takes `in`, the alternate does not.
  Parsed p = parse("x ? a in b : c in d", syntax::kCheckOptions, ctx::TopLevel);
  EXPECT_EQ(p.tree, "(x ? (a in b) : c)");
  EXPECT_EQ(p.rest, "InKw");
}

TEST(ExprSeq, FlatSequence) {
  check_cases({{"a, b", "(a, b)"}, {"a, b, c", "(a, b, c)"}, {"a", "a"}});
}

TEST(ExprYield, ArgumentsAndDelegation) {
  const ContextFlags gen = kExprCtx | ctx::InGenerator | ctx::InFunctionBody;
  check_cases(
      {
          {"yield", "(yield)"},
          {"yield a", "(yield a)"},
          {"yield* a", "(yield* a)"},
          {"yield %x", "(yield)", "", "Percent"},
          {"yield yield a", "(yield (yield a))"},
          {"yield a, b", "((yield a), b)"},
          {"yield* ;", "fatal WithLabel 8..9"},
      },
      syntax::kCheckOptions, gen);
  Parsed p = parse("yield\n1", syntax::kCheckOptions, gen);
  EXPECT_EQ(p.tree, "(yield)");
  EXPECT_EQ(p.rest, "NumLit");
  check_cases({{"yield", "fatal YieldParamInGen 1..6"}}, syntax::kCheckOptions,
              kExprCtx | ctx::InGenerator | ctx::InParamList);
}

// ---- Left-hand side, member, call and optional chains ------------------------------------------

TEST(ExprChain, MembersCallsAndOptionalLinks) {
  check_cases({
      {"a.b.c", "a.b.c"},
      {"a[b]", "a[b]"},
      {"a.#x", "a.#x"},
      {"a?.b", "?{a?.b}"},
      {"a?.[b]", "?{a?.[b]}"},
      {"a?.(b)", "?{a?.(b)}"},
      {"a?.b.c()", "?{?{?{a?.b}.c}()}"},
      {"a?.b!.c", "?{?{a?.b}!.c}"},
      {"a?.b()", "?{?{a?.b}()}"},
      {"f(a, ...b, c,)", "f(a, ...b, c)"},
      {"a.b(c)[d].e", "a.b(c)[d].e"},
      {"a ? .5 : b", "(a ? .5 : b)"},
      {"x!", "x!"},
      {"a.if.class", "a.if.class"},
  });
}

TEST(ExprChain, ArgumentErrors) {
  check_cases({
      {"f(a b)", "fatal Expected 5..6"},
      {"f(...)", "fatal WithLabel 6..7"},
      {"f(,)", "fatal TS1109 3..4"},
      {"a.# x", "fatal SpaceBetweenHashAndIdent 3..4"},
      {"a[b", "fatal Expected 4..4"},
      {"a?.`x`", "fatal ExpectedIdent 4..7"},
  });
  Parsed p = parse("x!\n!y");
  EXPECT_EQ(p.tree, "x!");
  EXPECT_EQ(p.rest, "Bang");
}

TEST(ExprChain, NewAndMetaProperties) {
  check_cases({
      {"new X", "(new X)"},
      {"new X.y", "(new X.y)"},
      {"new X().y", "(new X()).y"},
      {"new new X()()", "(new (new X())())"},
      {"new X()()", "(new X())()"},
      {"new a?.b.c", "(new ?{?{a?.b}.c})"},
      {"new a?.b", "fatal OptChainCannotFollowConstructorCall 5..9"},
      {"new a?.()", "fatal OptChainCannotFollowConstructorCall 5..10"},
      {"new.target", "new.target", "InvalidNewTarget 1..11"},
      {"new.targe", "fatal Unexpected 5..10"},
      {"import.meta", "import.meta"},
      {"import.source(x)", "import.Source(x)"},
      {"import.defer(x)", "import.Defer(x)"},
      {"import(x)", "import(x)"},
      {"import.foo", "fatal Unexpected 11..11"},
      {"import", "fatal InvalidImport 7..7"},
  });
  check_cases({{"new.target", "new.target"}}, syntax::kCheckOptions,
              kExprCtx | ctx::InNonArrowFunction);
  check_cases({{"import.meta", "import.meta", "ImportMetaInScript 1..12"}}, syntax::kCheckOptions,
              ctx::TopLevel | ctx::InOperatorAllowed);
}

TEST(ExprChain, Super) {
  check_cases({
      {"super.x", "super.x"},
      {"super[x]", "super[x]"},
      {"super(x)", "super(x)"},
      {"super.x(y)", "super.x(y)"},
      {"super", "fatal InvalidSuper 6..6"},
      {"super.#x", "fatal InvalidSuperCall 9..9"},
  });
  check_cases({{"super.x", "fatal InvalidSuper 1..6"}}, kJs);
  check_cases({{"new super.x", "(new super.x)"}}, syntax::kCheckOptions,
              kExprCtx | ctx::SuperPropAllowed);
  check_cases({{"new super(x)", "fatal InvalidSuperCall 10..11"}});
}

TEST(ExprChain, TypeArgumentsInChains) {
  check_cases({
      {"f<T>(x)", "f<#1>(x)"},
      {"a.b<T>(x)", "a.b<#1>(x)"},
      {"a<T>.b", "a<#1>.b"},
      {"f()<T>.b", "f().b"},
      {"f<T>", "f<#1>"},
      {"f<T>`x`", "f<#1>`x`"},
      {"f < T", "(f < T)"},
      {"a?.<T>(x)", "?{a?.<#1>(x)}"},
      {"new X<T>(y)", "(new X<#1>(y))"},
  });
  // The chain ends at the instantiation and leaves `=` to the assignment.
  check_cases({{"a<T> = 1", "(a<#1> = 1)"}});
}

TEST(ExprPrimary, DispatchEdges) {
  check_cases({
      {"# x in o", "(#x in o)"},
      {"@dec x", "x"},
      {"do", "fatal TS1109 1..3"},
      {"< 1", "(<invalid 1..2> < 1)", "TS1109 1..2"},
      {"this.a", "this.a"},
      {"(a) += 1", "(pa += 1)"},
      {"(a as any) += 1", "(p(a as T) += 1)"},
      {"[a, b] = c", "([pat] = c)"},
      {"[a, b] += c", "fatal InvalidAssignTarget 1..7", "TS2406 1..7"},
  });
  check_cases({{"super.x **= 2", "(super.x **= 2)"}}, syntax::kCheckOptions,
              kExprCtx | ctx::SuperPropAllowed);
  // Without JSX the angle bracket of an arrow's type parameters is tried first.
  check_cases({{"<T>(x: T) => x", "<arrow>"}}, kTsNoJsx);
}

TEST(ExprPrimary, ImportDotMarksModuleSyntaxEvenWhenItFails) {
  TestParser t("import.foo");
  t->lexer.ctx = kExprCtx;
  EXPECT_FALSE(t->parse_expr().ok());
  EXPECT_TRUE(t->state.module_syntax_seen);
}

TEST(ExprPrimary, ArgumentsInAFieldInitializer) {
  check_cases({{"arguments", "arguments", "ArgumentsInClassField 1..10"}}, syntax::kCheckOptions,
              kExprCtx | ctx::InFieldInitializer);
}

// ---- Literals and templates --------------------------------------------------------------------

TEST(ExprLit, LiteralsKeepTheirRawText) {
  check_cases({
      {"0x10", "0x10"},
      {"1n", "1n"},
      {"'a'", "'a'"},
      {"true", "true"},
      {"null", "null"},
      {"/a/g", "/a/g"},
      {"/[/]/", "/[/]/"},
      {"/a/gg", "/a/gg", "DuplicatedRegExpFlags 1..6"},
      {"/a/xyz", "/a/xyz", "UnknownRegExpFlags 1..7"},
      {"/a/xx", "/a/xx", "UnknownRegExpFlags 1..6"},
      {"x = /=/", "(x = /=/)"},
  });
}

TEST(ExprTpl, TemplatesAndTaggedTemplates) {
  check_cases({
      {"`a`", "`a`"},
      {"``", "``"},
      {"`a${b}c${d}e`", "`a${b}c${d}e`"},
      {"`${`${a}`}`", "`${`${a}`}`"},
      {"tag`a${b}`", "tag`a${b}`"},
      {"a.b`x`", "a.b`x`"},
      {"a?.b`x`", "?{a?.b}`x`", "TaggedTplInOptChain 1..8"},
      {"tag`\\unicode`", "tag`\\unicode`"},
      {"`\\unicode`", "fatal BadCharacterEscapeSequence 2..4"},
      {"`${a b}`", "fatal Unexpected 6..7"},
      {"`${}`", "fatal TS1109 4..5"},
      {"`${a", "fatal Unexpected 5..5"},
      {"`${a}", "fatal UnterminatedTpl 5..6"},
  });
}

TEST(ExprTpl, ElementSpansCoverOnlyTheText) {
  TestParser t("`a${b}cd${e}f`");
  t->lexer.ctx = kExprCtx;
  Result<Expr> r = t->parse_expr();
  ASSERT_TRUE(r.ok());
  const Tpl& tpl = *r.value().as_Tpl();
  EXPECT_EQ(tpl.span, (Span{1, 15}));
  ASSERT_EQ(tpl.quasis.size, 3u);
  EXPECT_EQ(tpl.quasis[0].span, (Span{2, 3}));
  EXPECT_EQ(tpl.quasis[1].span, (Span{7, 9}));
  EXPECT_EQ(tpl.quasis[2].span, (Span{13, 14}));
  EXPECT_FALSE(tpl.quasis[1].tail);
  EXPECT_TRUE(tpl.quasis[2].tail);
  EXPECT_EQ(tpl.quasis[1].cooked.value.view(), "cd");
}

TEST(ExprTpl, TaggedInvalidEscapeHasNoCookedText) {
  TestParser t("tag`\\x4`");
  t->lexer.ctx = kExprCtx;
  Result<Expr> r = t->parse_expr();
  ASSERT_TRUE(r.ok());
  const TplElement& q = r.value().as_TaggedTpl()->tpl->quasis[0];
  EXPECT_FALSE(q.cooked.present);
  EXPECT_EQ(q.raw.view(), "\\x4");
}

// ---- Hostile depth -----------------------------------------------------------------------------

TEST(ExprGuard, DeepNestingEndsInAFatalError) {
  for (const char* unit : {"!", "-", "await ", "typeof ", "new ", "a ** ", "a = ", "`${"}) {
    std::string text;
    for (int i = 0; i < 200000; i++) text += unit;
    text += "x";
    Parsed p = parse(text, syntax::kCheckOptions, kExprCtx | ctx::InAsync);
    EXPECT_EQ(p.tree.rfind("fatal Unexpected", 0), 0u) << unit << ": " << p.tree.substr(0, 80);
  }
}

}  // namespace
}  // namespace quern::testing
