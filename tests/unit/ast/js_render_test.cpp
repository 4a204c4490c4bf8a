// Debug renderings of the JavaScript node families, checked against texts written by hand from the
// rendering rules: field orders (including the structs whose `span` is not first or missing),
// keyword-named fields, nested unions, optionals, lists, and text and unit enums.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ast/node_ops.h"
#include "unit/ast/js_builder.h"

namespace quern {
namespace {

using test::ident_name_text;
using test::ident_text;
using test::JsBuilder;

struct Case {
  const char* what;
  std::string actual;
  std::string expected;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.actual, c.expected);
  }
}

std::string I(SourcePos lo, std::string_view name) { return ident_text(lo, name); }
std::string N(SourcePos lo, std::string_view name) { return ident_name_text(lo, name); }
std::string BI(SourcePos lo, std::string_view name) {
  return "BindingIdent { id: " + I(lo, name) + ", type_ann: None }";
}
const std::string kEmptyFnTail =
    "is_generator: false, is_async: false, type_params: None, return_type: None }";

TEST(JsRender, OperatorsAndAssignments) {
  JsBuilder b;
  std::vector<Case> cases;

  auto* neg = b.make<UnaryExpr>();
  neg->span = {1, 3};
  neg->op = UnaryOp::Neg;
  neg->arg = b.id_expr(2, "a");
  // The text carried by the error for the left operand of `-a ** b`.
  cases.push_back(
      {"unary minus", render_expr_debug(Expr::Unary(neg)),
       R"(Unary(UnaryExpr { span: 1..3, op: "-", arg: Ident(Ident { span: 2..3, ctxt: #0, sym: "a", optional: false }) }))"});

  auto* type_of = b.make<UnaryExpr>();
  type_of->span = {0, 8};
  type_of->op = UnaryOp::TypeOf;
  type_of->arg = b.id_expr(7, "x");
  cases.push_back(
      {"typeof", render_expr_debug(Expr::Unary(type_of)),
       "Unary(UnaryExpr { span: 0..8, op: \"typeof\", arg: Ident(" + I(7, "x") + ") })"});

  auto* pre = b.make<UpdateExpr>();
  pre->span = {0, 3};
  pre->op = UpdateOp::Increment;
  pre->prefix = true;
  pre->arg = b.id_expr(2, "i");
  cases.push_back({"prefix ++", render_expr_debug(Expr::Update(pre)),
                   "Update(UpdateExpr { span: 0..3, op: \"++\", prefix: true, arg: Ident(" +
                       I(2, "i") + ") })"});
  auto* post = b.make<UpdateExpr>();
  post->span = {0, 3};
  post->op = UpdateOp::Decrement;
  post->arg = b.id_expr(0, "i");
  cases.push_back({"postfix --", render_expr_debug(Expr::Update(post)),
                   "Update(UpdateExpr { span: 0..3, op: \"--\", prefix: false, arg: Ident(" +
                       I(0, "i") + ") })"});

  auto* inst = b.make<BinExpr>();
  inst->span = {0, 14};
  inst->op = BinaryOp::InstanceOf;
  inst->left = b.id_expr(0, "a");
  inst->right = b.id_expr(13, "B");
  cases.push_back({"instanceof", render_expr_debug(Expr::Bin(inst)),
                   "Bin(BinExpr { span: 0..14, op: \"instanceof\", left: Ident(" + I(0, "a") +
                       "), right: Ident(" + I(13, "B") + ") })"});

  // a ??= 1: the target is a binding identifier inside two variant names.
  auto* simple = b.make<SimpleAssignTarget>();
  *simple = SimpleAssignTarget::Ident(b.binding(0, "a"));
  auto* coalesce = b.make<AssignExpr>();
  coalesce->span = {0, 7};
  coalesce->op = AssignOp::CoalesceAssign;
  coalesce->left = AssignTarget::Simple(simple);
  coalesce->right = b.num_expr({6, 7}, 1, "1");
  cases.push_back(
      {"??= to an identifier", render_expr_debug(Expr::Assign(coalesce)),
       "Assign(AssignExpr { span: 0..7, op: \"??=\", left: Simple(Ident(" + BI(0, "a") +
           ")), right: Lit(Num(Number { span: 6..7, value: 1.0, raw: Some(\"1\") })) })"});

  // [, b] = c: a hole, then an element.
  auto* arr = b.make<ArrayPat>();
  arr->span = {0, 5};
  arr->elems = b.list<Pat>({Pat{}, b.id_pat(3, "b")});
  auto* pat = b.make<AssignTargetPat>();
  *pat = AssignTargetPat::Array(arr);
  auto* destructure = b.make<AssignExpr>();
  destructure->span = {0, 9};
  destructure->left = AssignTarget::Pat(pat);
  destructure->right = b.id_expr(8, "c");
  cases.push_back({"= to an array pattern", render_expr_debug(Expr::Assign(destructure)),
                   "Assign(AssignExpr { span: 0..9, op: \"=\", left: Pat(Array(ArrayPat { span: "
                   "0..5, elems: [None, Some(Ident(" +
                       BI(3, "b") + "))], optional: false, type_ann: None })), right: Ident(" +
                       I(8, "c") + ") })"});

  auto* cond = b.make<CondExpr>();
  cond->span = {0, 5};
  cond->test = b.id_expr(0, "a");
  cond->cons = b.id_expr(2, "b");
  cond->alt = b.id_expr(4, "c");
  cases.push_back({"conditional", render_expr_debug(Expr::Cond(cond)),
                   "Cond(CondExpr { span: 0..5, test: Ident(" + I(0, "a") + "), cons: Ident(" +
                       I(2, "b") + "), alt: Ident(" + I(4, "c") + ") })"});

  auto* seq = b.make<SeqExpr>();
  seq->span = {0, 3};
  seq->exprs = b.list<Expr>({b.id_expr(0, "a"), b.id_expr(2, "b")});
  cases.push_back(
      {"sequence", render_expr_debug(Expr::Seq(seq)),
       "Seq(SeqExpr { span: 0..3, exprs: [Ident(" + I(0, "a") + "), Ident(" + I(2, "b") + ")] })"});

  std::string texts;
  var_decl_kind_debug_fmt(VarDeclKind::ConstKeyword, texts);
  binary_op_debug_fmt(BinaryOp::Coalesce, texts);
  binary_op_debug_fmt(BinaryOp::UShr, texts);
  assign_op_debug_fmt(AssignOp::UShrAssign, texts);
  assign_op_debug_fmt(AssignOp::LogicalAndAssign, texts);
  update_op_debug_fmt(UpdateOp::Decrement, texts);
  unary_op_debug_fmt(UnaryOp::Delete, texts);
  unary_op_debug_fmt(UnaryOp::BitNot, texts);
  cases.push_back(
      {"text enums on their own", texts, R"("const""??"">>>"">>>=""&&=""--""delete""~")"});
  check(cases);
}

TEST(JsRender, Literals) {
  JsBuilder b;
  std::vector<Case> cases;
  auto lit = [&](Lit l) {
    auto* p = b.make<Lit>();
    *p = l;
    return render_expr_debug(Expr::Lit(p));
  };

  auto* t = b.make<Bool>();
  t->span = {0, 4};
  t->value = true;
  cases.push_back({"true", lit(Lit::Bool(t)), "Lit(Bool(Bool { span: 0..4, value: true }))"});
  auto* null = b.make<Null>();
  null->span = {0, 4};
  cases.push_back({"null", lit(Lit::Null(null)), "Lit(Null(Null { span: 0..4 }))"});

  cases.push_back({"number 1", lit(Lit::Num(b.number({0, 1}, 1, "1"))),
                   R"(Lit(Num(Number { span: 0..1, value: 1.0, raw: Some("1") })))"});
  cases.push_back({"number 1e21", lit(Lit::Num(b.number({0, 4}, 1e21, "1e21"))),
                   R"(Lit(Num(Number { span: 0..4, value: 1e21, raw: Some("1e21") })))"});
  auto* bare = b.number({0, 2}, 0.5, "");
  bare->raw = {};
  cases.push_back({"number without raw", lit(Lit::Num(bare)),
                   "Lit(Num(Number { span: 0..2, value: 0.5, raw: None }))"});

  // The value is written as stored; the raw text is escaped.
  cases.push_back(
      {"string with a quote and a line break", lit(Lit::Str(b.str({0, 7}, "a\"\nb", "'a\"\\nb'"))),
       "Lit(Str(Str { span: 0..7, value: \"a\"\nb\", raw: Some(\"'a\\\"\\\\nb'\") }))"});
  cases.push_back({"string with an unpaired surrogate",
                   lit(Lit::Str(b.str({0, 8}, "\xED\xA0\xBD", "'\\uD83D'"))),
                   R"(Lit(Str(Str { span: 0..8, value: "\u{D83D}", raw: Some("'\\uD83D'") })))"});

  auto* hex = b.make<BigInt>();
  hex->span = {0, 5};
  hex->value = BigIntValue{"ff", 2, 16, false};
  hex->raw = b.raw("0xffn");
  cases.push_back({"BigInt", lit(Lit::BigInt(hex)),
                   R"(Lit(BigInt(BigInt { span: 0..5, value: 255, raw: Some("0xffn") })))"});

  auto* re = b.make<Regex>();
  re->span = {0, 6};
  re->exp = b.atom("\\d+");
  re->flags = b.atom("g");
  cases.push_back({"regex", lit(Lit::Regex(re)),
                   R"(Lit(Regex(Regex { span: 0..6, exp: "\\d+", flags: "g" })))"});

  auto* text = b.make<JSXText>();
  text->span = {3, 5};
  text->value = b.atom("\xC2\xA0");
  text->raw = b.atom("&nbsp;");
  cases.push_back({"JSX text as a literal", lit(Lit::JSXText(text)),
                   R"(Lit(JSXText(JSXText { span: 3..5, value: "\u{a0}", raw: "&nbsp;" })))"});

  // `a${b}\u`: the last piece holds an invalid escape, so it has no cooked text.
  auto* tpl = b.make<Tpl>();
  tpl->span = {0, 9};
  tpl->exprs = b.list<Expr>({b.id_expr(4, "b")});
  TplElement head{{1, 2}, false, Opt<LiteralAtom>::some(b.atoms.intern_literal("a")), b.atom("a")};
  TplElement tail{{6, 8}, true, {}, b.atom("\\u")};
  tpl->quasis = b.list<TplElement>({head, tail});
  cases.push_back(
      {"template", render_expr_debug(Expr::Tpl(tpl)),
       "Tpl(Tpl { span: 0..9, exprs: [Ident(" + I(4, "b") +
           ")], quasis: [TplElement { span: 1..2, tail: false, cooked: Some(\"a\"), raw: \"a\" }, "
           "TplElement { span: 6..8, tail: true, cooked: None, raw: \"\\\\u\" }] })"});

  auto* inner = b.make<Tpl>();
  inner->span = {1, 3};
  TplElement only{{2, 2}, true, Opt<LiteralAtom>::some(b.atoms.intern_literal("")), b.atom("")};
  inner->quasis = b.list<TplElement>({only});
  auto* tagged = b.make<TaggedTpl>();
  tagged->span = {0, 3};
  tagged->tag = b.id_expr(0, "t");
  tagged->tpl = inner;
  cases.push_back(
      {"tagged template", render_expr_debug(Expr::TaggedTpl(tagged)),
       "TaggedTpl(TaggedTpl { span: 0..3, ctxt: #0, tag: Ident(" + I(0, "t") +
           "), type_params: None, tpl: Tpl { span: 1..3, exprs: [], quasis: "
           "[TplElement { span: 2..2, tail: true, cooked: Some(\"\"), raw: \"\" }] } })"});
  check(cases);
}

TEST(JsRender, CallsMembersAndSimpleExpressions) {
  JsBuilder b;
  std::vector<Case> cases;

  auto* sup = b.make<Super>();
  sup->span = {0, 5};
  auto* super_call = b.make<CallExpr>();
  super_call->span = {0, 7};
  super_call->callee = Callee::Super(sup);
  cases.push_back({"super()", render_expr_debug(Expr::Call(super_call)),
                   "Call(CallExpr { span: 0..7, ctxt: #0, callee: Super(Super { span: 0..5 }), "
                   "args: [], type_args: None })"});

  auto* imp = b.make<Import>();
  imp->span = {0, 13};
  imp->phase = ImportPhase::Source;
  auto* arg = b.make<ExprOrSpread>();
  arg->expr = b.str_expr({14, 17}, "x", "'x'");
  auto* import_call = b.make<CallExpr>();
  import_call->span = {0, 18};
  import_call->callee = Callee::Import(imp);
  import_call->args = b.list<ExprOrSpread>({*arg});
  cases.push_back({"import.source()", render_expr_debug(Expr::Call(import_call)),
                   "Call(CallExpr { span: 0..18, ctxt: #0, callee: Import(Import { span: 0..13, "
                   "phase: Source }), args: [ExprOrSpread { spread: None, expr: Lit(Str(Str { "
                   "span: 14..17, value: \"x\", raw: Some(\"'x'\") })) }], type_args: None })"});

  auto* callee = b.make<Expr>();
  *callee = b.id_expr(0, "f");
  ExprOrSpread spread{Opt<Span>::some({2, 5}), b.id_expr(5, "a")};
  auto* call = b.make<CallExpr>();
  call->span = {0, 7};
  call->ctxt = {3};
  call->callee = Callee::Expr(callee);
  call->args = b.list<ExprOrSpread>({spread});
  cases.push_back({"f(...a) with a context mark", render_expr_debug(Expr::Call(call)),
                   "Call(CallExpr { span: 0..7, ctxt: #3, callee: Expr(Ident(" + I(0, "f") +
                       ")), args: [ExprOrSpread { spread: Some(2..5), expr: Ident(" + I(5, "a") +
                       ") }], type_args: None })"});

  auto* bare_new = b.make<NewExpr>();
  bare_new->span = {0, 5};
  bare_new->callee = b.id_expr(4, "X");
  cases.push_back({"new X", render_expr_debug(Expr::New(bare_new)),
                   "New(NewExpr { span: 0..5, ctxt: #0, callee: Ident(" + I(4, "X") +
                       "), args: None, type_args: None })"});
  auto* empty_new = b.make<NewExpr>();
  *empty_new = *bare_new;
  empty_new->span = {0, 7};
  empty_new->args.present = true;
  cases.push_back({"new X()", render_expr_debug(Expr::New(empty_new)),
                   "New(NewExpr { span: 0..7, ctxt: #0, callee: Ident(" + I(4, "X") +
                       "), args: Some([]), type_args: None })"});

  auto* priv = b.make<PrivateName>();
  priv->span = {2, 4};
  priv->name = b.atom("b");
  auto* private_member = b.make<MemberExpr>();
  private_member->span = {0, 4};
  private_member->obj = b.id_expr(0, "a");
  private_member->prop = MemberProp::PrivateName(priv);
  cases.push_back({"a.#b", render_expr_debug(Expr::Member(private_member)),
                   "Member(MemberExpr { span: 0..4, obj: Ident(" + I(0, "a") +
                       "), prop: PrivateName(PrivateName { span: 2..4, name: \"b\" }) })"});

  auto* key = b.make<ComputedPropName>();
  key->span = {1, 4};
  key->expr = b.num_expr({2, 3}, 0, "0");
  auto* computed = b.make<MemberExpr>();
  computed->span = {0, 4};
  computed->obj = b.id_expr(0, "a");
  computed->prop = MemberProp::Computed(key);
  cases.push_back({"a[0]", render_expr_debug(Expr::Member(computed)),
                   "Member(MemberExpr { span: 0..4, obj: Ident(" + I(0, "a") +
                       "), prop: Computed(ComputedPropName { span: 1..4, expr: Lit(Num(Number { "
                       "span: 2..3, value: 0.0, raw: Some(\"0\") })) }) })"});

  auto* super_prop = b.make<SuperPropExpr>();
  super_prop->span = {0, 7};
  super_prop->obj = sup;
  super_prop->prop = SuperMemberProp::Ident(b.ident_name(6, "x"));
  cases.push_back({"super.x: the object is a struct field, not a variant",
                   render_expr_debug(Expr::SuperProp(super_prop)),
                   "SuperProp(SuperPropExpr { span: 0..7, obj: Super { span: 0..5 }, prop: Ident(" +
                       N(6, "x") + ") })"});

  auto* opt_call = b.make<OptCall>();
  opt_call->span = {0, 5};
  opt_call->callee = b.id_expr(0, "a");
  auto* chain_call = b.make<OptChainExpr>();
  chain_call->span = {0, 5};
  chain_call->optional = true;
  chain_call->base = OptChainBase::Call(opt_call);
  cases.push_back({"a?.()", render_expr_debug(Expr::OptChain(chain_call)),
                   "OptChain(OptChainExpr { span: 0..5, optional: true, base: Call(OptCall { span: "
                   "0..5, ctxt: #0, callee: Ident(" +
                       I(0, "a") + "), args: [], type_args: None }) })"});
  auto* member = b.make<MemberExpr>();
  member->span = {0, 4};
  member->obj = b.id_expr(0, "a");
  member->prop = MemberProp::Ident(b.ident_name(3, "b"));
  auto* chain_member = b.make<OptChainExpr>();
  chain_member->span = {0, 4};
  chain_member->optional = true;
  chain_member->base = OptChainBase::Member(member);
  cases.push_back({"a?.b", render_expr_debug(Expr::OptChain(chain_member)),
                   "OptChain(OptChainExpr { span: 0..4, optional: true, base: Member(MemberExpr { "
                   "span: 0..4, obj: Ident(" +
                       I(0, "a") + "), prop: Ident(" + N(3, "b") + ") }) })"});

  auto* yield = b.make<YieldExpr>();
  yield->span = {0, 5};
  cases.push_back({"bare yield", render_expr_debug(Expr::Yield(yield)),
                   "Yield(YieldExpr { span: 0..5, arg: None, delegate: false })"});
  auto* yield_star = b.make<YieldExpr>();
  yield_star->span = {0, 8};
  yield_star->arg = b.id_expr(7, "g");
  yield_star->delegate = true;
  cases.push_back(
      {"yield*", render_expr_debug(Expr::Yield(yield_star)),
       "Yield(YieldExpr { span: 0..8, arg: Some(Ident(" + I(7, "g") + ")), delegate: true })"});

  auto* meta = b.make<MetaPropExpr>();
  meta->span = {0, 11};
  meta->kind = MetaPropKind::ImportMeta;
  cases.push_back({"import.meta", render_expr_debug(Expr::MetaProp(meta)),
                   R"(MetaProp(MetaPropExpr { span: 0..11, kind: "import.meta" }))"});

  auto* await = b.make<AwaitExpr>();
  await->span = {0, 7};
  await->arg = b.id_expr(6, "p");
  cases.push_back({"await", render_expr_debug(Expr::Await(await)),
                   "Await(AwaitExpr { span: 0..7, arg: Ident(" + I(6, "p") + ") })"});

  auto* paren = b.make<ParenExpr>();
  paren->span = {0, 3};
  paren->expr = b.id_expr(1, "a");
  cases.push_back({"parenthesised", render_expr_debug(Expr::Paren(paren)),
                   "Paren(ParenExpr { span: 0..3, expr: Ident(" + I(1, "a") + ") })"});

  auto* self = b.make<ThisExpr>();
  self->span = {0, 4};
  cases.push_back({"this", render_expr_debug(Expr::This(self)), "This(ThisExpr { span: 0..4 })"});
  auto* invalid = b.make<Invalid>();
  invalid->span = {4, 9};
  cases.push_back(
      {"invalid", render_expr_debug(Expr::Invalid(invalid)), "Invalid(Invalid { span: 4..9 })"});
  cases.push_back({"a private name as an expression", render_expr_debug(Expr::PrivateName(priv)),
                   "PrivateName(PrivateName { span: 2..4, name: \"b\" })"});
  check(cases);
}

TEST(JsRender, FunctionsClassesAndArrows) {
  JsBuilder b;
  std::vector<Case> cases;

  auto* anon = b.make<FnExpr>();
  anon->function = b.function({0, 14}, b.block({12, 14}));
  cases.push_back(
      {"anonymous function: no span, params and decorators first",
       render_expr_debug(Expr::Fn(anon)),
       "Fn(FnExpr { ident: None, function: Function { params: [], decorators: [], span: "
       "0..14, ctxt: #0, body: Some(BlockStmt { span: 12..14, ctxt: #0, stmts: [] }), " +
           kEmptyFnTail + " })"});

  // function* g(a): number; (an overload signature: no body)
  Function* sig = b.function({0, 23}, nullptr);
  sig->is_generator = true;
  Param param{{12, 13}, {}, b.id_pat(12, "a")};
  sig->params = b.list<Param>({param});
  sig->return_type = b.number_ann({14, 22}, {16, 22});
  auto* named = b.make<FnExpr>();
  named->ident = b.ident_box(10, "g");
  named->function = sig;
  cases.push_back(
      {"named generator signature", render_expr_debug(Expr::Fn(named)),
       "Fn(FnExpr { ident: Some(" + I(10, "g") +
           "), function: Function { params: [Param { span: "
           "12..13, decorators: [], pat: Ident(" +
           BI(12, "a") +
           ") }], decorators: [], span: 0..23, ctxt: #0, body: None, is_generator: true, "
           "is_async: false, type_params: None, return_type: Some(TsTypeAnn { span: 14..22, "
           "type_ann: TsKeywordType(TsKeywordType { span: 16..22, kind: TsNumberKeyword }) }) } "
           "})"});

  auto* cls = b.make<Class>();
  cls->span = {0, 8};
  auto* class_expr = b.make<ClassExpr>();
  class_expr->class_ = cls;
  cases.push_back({"anonymous class: the field named class",
                   render_expr_debug(Expr::Class(class_expr)),
                   "Class(ClassExpr { ident: None, class: Class { span: 0..8, ctxt: #0, "
                   "decorators: [], body: [], super_class: None, is_abstract: false, type_params: "
                   "None, super_type_params: None, implements: [] } })"});

  auto* concise = b.make<ArrowExpr>();
  concise->span = {0, 12};
  concise->params = b.list<Pat>({b.id_pat(6, "x")});
  auto* body_expr = b.make<Expr>();
  *body_expr = b.id_expr(11, "x");
  concise->body = BlockStmtOrExpr::Expr(body_expr);
  concise->is_async = true;
  cases.push_back({"async x => x", render_expr_debug(Expr::Arrow(concise)),
                   "Arrow(ArrowExpr { span: 0..12, ctxt: #0, params: [Ident(" + BI(6, "x") +
                       ")], body: Expr(Ident(" + I(11, "x") +
                       ")), is_async: true, is_generator: false, type_params: None, return_type: "
                       "None })"});
  auto* block_arrow = b.make<ArrowExpr>();
  block_arrow->span = {0, 8};
  block_arrow->body = BlockStmtOrExpr::BlockStmt(b.block({6, 8}));
  cases.push_back({"() => {}", render_expr_debug(Expr::Arrow(block_arrow)),
                   "Arrow(ArrowExpr { span: 0..8, ctxt: #0, params: [], body: BlockStmt(BlockStmt "
                   "{ span: 6..8, ctxt: #0, stmts: [] }), is_async: false, is_generator: false, "
                   "type_params: None, return_type: None })"});
  check(cases);
}

TEST(JsRender, ObjectLiteralsAndProperties) {
  JsBuilder b;
  std::vector<Case> cases;
  auto prop = [&](Prop p) {
    auto* boxed = b.make<Prop>();
    *boxed = p;
    return render_debug(PropOrSpread::Prop(boxed));
  };

  cases.push_back({"shorthand: a full Ident", prop(Prop::Shorthand(b.ident_box(2, "a"))),
                   "Prop(Shorthand(" + I(2, "a") + "))"});

  auto* kv = b.make<KeyValueProp>();
  kv->key = PropName::Str(b.str({5, 8}, "b", "'b'"));
  kv->value = b.num_expr({10, 11}, 1, "1");
  cases.push_back({"key-value: no span", prop(Prop::KeyValue(kv)),
                   "Prop(KeyValue(KeyValueProp { key: Str(Str { span: 5..8, value: \"b\", raw: "
                   "Some(\"'b'\") }), value: Lit(Num(Number { span: 10..11, value: 1.0, raw: "
                   "Some(\"1\") })) }))"});

  auto* assign = b.make<AssignProp>();
  assign->span = {13, 18};
  assign->key = b.ident(13, "c");
  assign->value = b.num_expr({17, 18}, 2, "2");
  cases.push_back({"c = 2", prop(Prop::Assign(assign)),
                   "Prop(Assign(AssignProp { span: 13..18, key: " + I(13, "c") +
                       ", value: Lit(Num(Number { span: 17..18, value: 2.0, raw: Some(\"2\") })) "
                       "}))"});

  auto* spread = b.make<SpreadElement>();
  spread->dot3_token = {20, 23};
  spread->expr = b.id_expr(23, "d");
  cases.push_back(
      {"spread: dot3_token first", render_debug(PropOrSpread::Spread(spread)),
       "Spread(SpreadElement { dot3_token: 20..23, expr: Ident(" + I(23, "d") + ") })"});

  auto* getter = b.make<GetterProp>();
  getter->span = {26, 36};
  getter->key = PropName::Ident(b.ident_name(30, "e"));
  getter->body = b.block({34, 36});
  cases.push_back({"getter", prop(Prop::Getter(getter)),
                   "Prop(Getter(GetterProp { span: 26..36, key: Ident(" + N(30, "e") +
                       "), type_ann: None, body: Some(BlockStmt { span: 34..36, ctxt: #0, stmts: "
                       "[] }) }))"});

  auto* setter = b.make<SetterProp>();
  setter->span = {38, 49};
  setter->key = PropName::Num(b.number({42, 43}, 7, "7"));
  setter->param = b.id_pat(44, "v");
  cases.push_back({"setter with a numeric key and no body", prop(Prop::Setter(setter)),
                   "Prop(Setter(SetterProp { span: 38..49, key: Num(Number { span: 42..43, value: "
                   "7.0, raw: Some(\"7\") }), this_param: None, param: Ident(" +
                       BI(44, "v") + "), body: None }))"});

  auto* key = b.make<ComputedPropName>();
  key->span = {51, 54};
  key->expr = b.id_expr(52, "g");
  auto* method = b.make<MethodProp>();
  method->key = PropName::Computed(key);
  method->function = b.function({51, 59}, b.block({57, 59}));
  cases.push_back({"method with a computed key: no span", prop(Prop::Method(method)),
                   "Prop(Method(MethodProp { key: Computed(ComputedPropName { span: 51..54, expr: "
                   "Ident(" +
                       I(52, "g") +
                       ") }), function: Function { params: [], decorators: [], span: 51..59, ctxt: "
                       "#0, body: Some(BlockStmt { span: 57..59, ctxt: #0, stmts: [] }), " +
                       kEmptyFnTail + " }))"});

  auto* obj = b.make<ObjectLit>();
  obj->span = {0, 2};
  cases.push_back({"empty object", render_expr_debug(Expr::Object(obj)),
                   "Object(ObjectLit { span: 0..2, props: [] })"});
  auto* arr = b.make<ArrayLit>();
  arr->span = {0, 4};
  auto* elem = b.make<ExprOrSpread>();
  elem->expr = b.id_expr(2, "x");
  arr->elems = b.list<ExprOrSpread*>({nullptr, elem});
  cases.push_back({"array with a hole", render_expr_debug(Expr::Array(arr)),
                   "Array(ArrayLit { span: 0..4, elems: [None, Some(ExprOrSpread { spread: None, "
                   "expr: Ident(" +
                       I(2, "x") + ") })] })"});
  check(cases);
}

TEST(JsRender, Patterns) {
  JsBuilder b;
  std::vector<Case> cases;

  BindingIdent* a = b.binding(5, "a");
  cases.push_back(
      {"binding identifier", render_debug(*a),
       R"(BindingIdent { id: Ident { span: 5..6, ctxt: #0, sym: "a", optional: false }, type_ann: None })"});
  cases.push_back(
      {"binding identifier as a pattern", render_pat_debug(Pat::Ident(a)),
       R"(Ident(BindingIdent { id: Ident { span: 5..6, ctxt: #0, sym: "a", optional: false }, type_ann: None }))"});

  // a?: number
  BindingIdent* opt = b.binding(0, "a");
  opt->id.optional = true;
  opt->type_ann = b.number_ann({2, 10}, {4, 10});
  cases.push_back(
      {"optional annotated parameter", render_pat_debug(Pat::Ident(opt)),
       "Ident(BindingIdent { id: " + test::ident_text(0, "a", true) +
           ", type_ann: Some(TsTypeAnn { span: 2..10, type_ann: "
           "TsKeywordType(TsKeywordType { span: 4..10, kind: TsNumberKeyword }) }) })"});

  // { k: v, w = 1, x, ...r }
  auto* kv = b.make<KeyValuePatProp>();
  kv->key = PropName::Ident(b.ident_name(2, "k"));
  kv->value = b.id_pat(5, "v");
  auto* with_default = b.make<AssignPatProp>();
  with_default->span = {8, 13};
  with_default->key = *b.binding(8, "w");
  with_default->value = b.num_expr({12, 13}, 1, "1");
  auto* plain = b.make<AssignPatProp>();
  plain->span = {15, 16};
  plain->key = *b.binding(15, "x");
  auto* rest = b.make<RestPat>();
  rest->span = {18, 22};
  rest->dot3_token = {18, 21};
  rest->arg = b.id_pat(21, "r");
  auto* obj = b.make<ObjectPat>();
  obj->span = {0, 24};
  obj->props =
      b.list<ObjectPatProp>({ObjectPatProp::KeyValue(kv), ObjectPatProp::Assign(with_default),
                             ObjectPatProp::Assign(plain), ObjectPatProp::Rest(rest)});
  cases.push_back(
      {"object pattern", render_pat_debug(Pat::Object(obj)),
       "Object(ObjectPat { span: 0..24, props: [KeyValue(KeyValuePatProp { key: Ident(" +
           N(2, "k") + "), value: Ident(" + BI(5, "v") +
           ") }), Assign(AssignPatProp { span: 8..13, key: " + BI(8, "w") +
           ", value: Some(Lit(Num(Number { span: 12..13, value: 1.0, raw: Some(\"1\") }))) }), "
           "Assign(AssignPatProp { span: 15..16, key: " +
           BI(15, "x") +
           ", value: None }), Rest(RestPat { span: 18..22, dot3_token: 18..21, arg: Ident(" +
           BI(21, "r") + "), type_ann: None })], optional: false, type_ann: None })"});

  // [...xs]: number[] is out of scope here; a rest element with an annotation of its own.
  auto* typed_rest = b.make<RestPat>();
  typed_rest->span = {1, 14};
  typed_rest->dot3_token = {1, 4};
  typed_rest->arg = b.id_pat(4, "xs");
  typed_rest->type_ann = b.number_ann({6, 14}, {8, 14});
  auto* arr = b.make<ArrayPat>();
  arr->span = {0, 15};
  arr->elems = b.list<Pat>({Pat::Rest(typed_rest)});
  arr->optional = true;
  cases.push_back(
      {"array pattern with a rest element", render_pat_debug(Pat::Array(arr)),
       "Array(ArrayPat { span: 0..15, elems: [Some(Rest(RestPat { span: 1..14, "
       "dot3_token: 1..4, arg: Ident(" +
           BI(4, "xs") +
           "), type_ann: Some(TsTypeAnn { span: 6..14, type_ann: "
           "TsKeywordType(TsKeywordType { span: 8..14, kind: TsNumberKeyword }) }) }))], "
           "optional: true, type_ann: None })"});

  auto* def = b.make<AssignPat>();
  def->span = {0, 5};
  def->left = b.id_pat(0, "a");
  def->right = b.num_expr({4, 5}, 1, "1");
  cases.push_back(
      {"pattern with a default", render_pat_debug(Pat::Assign(def)),
       "Assign(AssignPat { span: 0..5, left: Ident(" + BI(0, "a") +
           "), right: Lit(Num(Number { span: 4..5, value: 1.0, raw: Some(\"1\") })) })"});

  auto* member = b.make<MemberExpr>();
  member->span = {0, 3};
  member->obj = b.id_expr(0, "a");
  member->prop = MemberProp::Ident(b.ident_name(2, "b"));
  auto* target = b.make<Expr>();
  *target = Expr::Member(member);
  cases.push_back({"an expression as a pattern", render_pat_debug(Pat::Expr(target)),
                   "Expr(Member(MemberExpr { span: 0..3, obj: Ident(" + I(0, "a") +
                       "), prop: Ident(" + N(2, "b") + ") }))"});
  auto* invalid = b.make<Invalid>();
  invalid->span = {1, 2};
  cases.push_back({"invalid pattern", render_pat_debug(Pat::Invalid(invalid)),
                   "Invalid(Invalid { span: 1..2 })"});
  check(cases);
}

TEST(JsRender, Statements) {
  JsBuilder b;
  std::vector<Case> cases;
  auto decl_stmt = [&](Decl d) {
    auto* boxed = b.make<Decl>();
    *boxed = d;
    return render_stmt_debug(Stmt::Decl(boxed));
  };
  auto declarator = [&](Span span, SourcePos lo, std::string_view name, Expr init) {
    return VarDeclarator{span, b.id_pat(lo, name), init, false};
  };
  auto empty = [&](SourcePos lo) {
    auto* e = b.make<EmptyStmt>();
    e->span = {lo, lo + 1};
    return Stmt::Empty(e);
  };

  auto* let = b.make<VarDecl>();
  let->span = {0, 10};
  let->kind = VarDeclKind::LetKeyword;
  let->decls = b.list<VarDeclarator>({declarator({4, 9}, 4, "x", b.num_expr({8, 9}, 1, "1"))});
  cases.push_back(
      {"let: two variant names, then the keyword quoted", decl_stmt(Decl::Var(let)),
       "Decl(Var(VarDecl { span: 0..10, ctxt: #0, kind: \"let\", declare: false, decls: "
       "[VarDeclarator { span: 4..9, name: Ident(" +
           BI(4, "x") +
           "), init: Some(Lit(Num(Number { span: 8..9, value: 1.0, raw: Some(\"1\") }))), "
           "definite: false }] }))"});

  auto* using_decl = b.make<UsingDecl>();
  using_decl->span = {0, 18};
  using_decl->is_await = true;
  using_decl->decls = b.list<VarDeclarator>({declarator({12, 17}, 12, "r", b.id_expr(16, "f"))});
  cases.push_back({"await using", decl_stmt(Decl::Using(using_decl)),
                   "Decl(Using(UsingDecl { span: 0..18, is_await: true, decls: [VarDeclarator { "
                   "span: 12..17, name: Ident(" +
                       BI(12, "r") + "), init: Some(Ident(" + I(16, "f") +
                       ")), definite: false }] }))"});

  auto* fn = b.make<FnDecl>();
  fn->ident = b.ident(9, "f");
  fn->function = b.function({0, 15}, b.block({13, 15}));
  cases.push_back({"function declaration: no span", decl_stmt(Decl::Fn(fn)),
                   "Decl(Fn(FnDecl { ident: " + I(9, "f") +
                       ", declare: false, function: Function { params: [], decorators: [], span: "
                       "0..15, ctxt: #0, body: Some(BlockStmt { span: 13..15, ctxt: #0, stmts: [] "
                       "}), " +
                       kEmptyFnTail + " }))"});

  auto* cls = b.make<Class>();
  cls->span = {8, 18};
  auto* class_decl = b.make<ClassDecl>();
  class_decl->ident = b.ident(14, "C");
  class_decl->declare = true;
  class_decl->class_ = cls;
  cases.push_back({"declared class: no span, the field named class",
                   decl_stmt(Decl::Class(class_decl)),
                   "Decl(Class(ClassDecl { ident: " + I(14, "C") +
                       ", declare: true, class: Class { span: 8..18, ctxt: #0, decorators: [], "
                       "body: [], super_class: None, is_abstract: false, type_params: None, "
                       "super_type_params: None, implements: [] } }))"});

  auto* forever = b.make<ForStmt>();
  forever->span = {0, 9};
  forever->body = empty(8);
  cases.push_back({"for (;;);", render_stmt_debug(Stmt::For(forever)),
                   "For(ForStmt { span: 0..9, init: None, test: None, update: None, body: "
                   "Empty(EmptyStmt { span: 8..9 }) })"});

  auto* init = b.make<Expr>();
  *init = b.id_expr(5, "i");
  auto* for_expr = b.make<ForStmt>();
  for_expr->span = {0, 15};
  for_expr->init = VarDeclOrExpr::Expr(init);
  for_expr->test = b.id_expr(8, "t");
  for_expr->body = empty(14);
  cases.push_back({"for with an expression head", render_stmt_debug(Stmt::For(for_expr)),
                   "For(ForStmt { span: 0..15, init: Some(Expr(Ident(" + I(5, "i") +
                       "))), test: Some(Ident(" + I(8, "t") +
                       ")), update: None, body: Empty(EmptyStmt { span: 14..15 }) })"});

  auto* head = b.make<VarDecl>();
  head->span = {5, 12};
  head->kind = VarDeclKind::ConstKeyword;
  head->decls = b.list<VarDeclarator>({declarator({11, 12}, 11, "k", Expr{})});
  auto* for_in = b.make<ForInStmt>();
  for_in->span = {0, 21};
  for_in->left = ForHead::VarDecl(head);
  for_in->right = b.id_expr(16, "o");
  for_in->body = Stmt::Block(b.block({19, 21}));
  cases.push_back({"for (const k in o) {}", render_stmt_debug(Stmt::ForIn(for_in)),
                   "ForIn(ForInStmt { span: 0..21, left: VarDecl(VarDecl { span: 5..12, ctxt: #0, "
                   "kind: \"const\", declare: false, decls: [VarDeclarator { span: 11..12, name: "
                   "Ident(" +
                       BI(11, "k") + "), init: None, definite: false }] }), right: Ident(" +
                       I(16, "o") +
                       "), body: Block(BlockStmt { span: 19..21, ctxt: #0, stmts: [] }) })"});

  auto* left = b.make<Pat>();
  *left = b.id_pat(11, "x");
  auto* for_of = b.make<ForOfStmt>();
  for_of->span = {0, 19};
  for_of->is_await = true;
  for_of->left = ForHead::Pat(left);
  for_of->right = b.id_expr(16, "y");
  for_of->body = empty(18);
  cases.push_back({"for await (x of y);", render_stmt_debug(Stmt::ForOf(for_of)),
                   "ForOf(ForOfStmt { span: 0..19, is_await: true, left: Pat(Ident(" + BI(11, "x") +
                       ")), right: Ident(" + I(16, "y") +
                       "), body: Empty(EmptyStmt { span: 18..19 }) })"});

  auto* if_else = b.make<IfStmt>();
  if_else->span = {0, 16};
  if_else->test = b.id_expr(4, "a");
  if_else->cons = b.expr_stmt({7, 9}, b.id_expr(7, "b"));
  if_else->alt = b.expr_stmt({15, 16}, b.id_expr(15, "c"));
  cases.push_back({"if with else", render_stmt_debug(Stmt::If(if_else)),
                   "If(IfStmt { span: 0..16, test: Ident(" + I(4, "a") +
                       "), cons: Expr(ExprStmt { span: 7..9, expr: Ident(" + I(7, "b") +
                       ") }), alt: Some(Expr(ExprStmt { span: 15..16, expr: Ident(" + I(15, "c") +
                       ") })) })"});
  auto* bare_if = b.make<IfStmt>();
  *bare_if = *if_else;
  bare_if->alt = Stmt{};
  EXPECT_NE(render_stmt_debug(Stmt::If(bare_if)).find("}), alt: None })"), std::string::npos);

  auto* try_finally = b.make<TryStmt>();
  try_finally->span = {0, 16};
  try_finally->block = b.block({4, 6});
  try_finally->finalizer = b.block({14, 16});
  cases.push_back(
      {"try with only finally", render_stmt_debug(Stmt::Try(try_finally)),
       "Try(TryStmt { span: 0..16, block: BlockStmt { span: 4..6, ctxt: #0, stmts: [] "
       "}, handler: None, finalizer: Some(BlockStmt { span: 14..16, ctxt: #0, stmts: [] "
       "}) })"});
  auto* handler = b.make<CatchClause>();
  handler->span = {7, 15};
  handler->body = b.block({13, 15});
  auto* try_catch = b.make<TryStmt>();
  try_catch->span = {0, 15};
  try_catch->block = b.block({4, 6});
  try_catch->handler = handler;
  cases.push_back({"catch without a binding", render_stmt_debug(Stmt::Try(try_catch)),
                   "Try(TryStmt { span: 0..15, block: BlockStmt { span: 4..6, ctxt: #0, stmts: [] "
                   "}, handler: Some(CatchClause { span: 7..15, param: None, body: BlockStmt { "
                   "span: 13..15, ctxt: #0, stmts: [] } }), finalizer: None })"});

  auto* brk = b.make<BreakStmt>();
  brk->span = {15, 21};
  auto* sw = b.make<SwitchStmt>();
  sw->span = {0, 31};
  sw->discriminant = b.id_expr(8, "x");
  sw->cases = b.list<SwitchCase>(
      {SwitchCase{{12, 21}, b.num_expr({17, 18}, 1, "1"), b.list<Stmt>({Stmt::Break(brk)})},
       SwitchCase{{22, 30}, Expr{}, {}}});
  cases.push_back({"switch with a default clause", render_stmt_debug(Stmt::Switch(sw)),
                   "Switch(SwitchStmt { span: 0..31, discriminant: Ident(" + I(8, "x") +
                       "), cases: [SwitchCase { span: 12..21, test: Some(Lit(Num(Number { span: "
                       "17..18, value: 1.0, raw: Some(\"1\") }))), cons: [Break(BreakStmt { span: "
                       "15..21, label: None })] }, SwitchCase { span: 22..30, test: None, cons: [] "
                       "}] })"});

  auto* cont = b.make<ContinueStmt>();
  cont->span = {13, 23};
  cont->label = b.ident_box(22, "l");
  auto* loop = b.make<WhileStmt>();
  loop->span = {3, 23};
  loop->test = b.id_expr(10, "a");
  loop->body = Stmt::Continue(cont);
  auto* labeled = b.make<LabeledStmt>();
  labeled->span = {0, 23};
  labeled->label = b.ident(0, "l");
  labeled->body = Stmt::While(loop);
  cases.push_back({"labelled loop with continue l", render_stmt_debug(Stmt::Labeled(labeled)),
                   "Labeled(LabeledStmt { span: 0..23, label: " + I(0, "l") +
                       ", body: While(WhileStmt { span: 3..23, test: Ident(" + I(10, "a") +
                       "), body: Continue(ContinueStmt { span: 13..23, label: Some(" + I(22, "l") +
                       ") }) }) })"});

  auto* do_while = b.make<DoWhileStmt>();
  do_while->span = {0, 15};
  do_while->test = b.id_expr(12, "a");
  do_while->body = empty(3);
  cases.push_back({"do-while", render_stmt_debug(Stmt::DoWhile(do_while)),
                   "DoWhile(DoWhileStmt { span: 0..15, test: Ident(" + I(12, "a") +
                       "), body: Empty(EmptyStmt { span: 3..4 }) })"});
  auto* with = b.make<WithStmt>();
  with->span = {0, 10};
  with->obj = b.id_expr(6, "o");
  with->body = empty(9);
  cases.push_back({"with", render_stmt_debug(Stmt::With(with)),
                   "With(WithStmt { span: 0..10, obj: Ident(" + I(6, "o") +
                       "), body: Empty(EmptyStmt { span: 9..10 }) })"});
  auto* ret = b.make<ReturnStmt>();
  ret->span = {0, 7};
  cases.push_back({"bare return", render_stmt_debug(Stmt::Return(ret)),
                   "Return(ReturnStmt { span: 0..7, arg: None })"});
  auto* thr = b.make<ThrowStmt>();
  thr->span = {0, 8};
  thr->arg = b.id_expr(6, "e");
  cases.push_back({"throw", render_stmt_debug(Stmt::Throw(thr)),
                   "Throw(ThrowStmt { span: 0..8, arg: Ident(" + I(6, "e") + ") })"});
  auto* dbg = b.make<DebuggerStmt>();
  dbg->span = {0, 9};
  cases.push_back({"debugger", render_stmt_debug(Stmt::Debugger(dbg)),
                   "Debugger(DebuggerStmt { span: 0..9 })"});
  check(cases);
}

TEST(JsRender, ClassMembers) {
  JsBuilder b;
  std::vector<Case> cases;
  auto member = [&](ClassMember m) { return render_debug(m); };
  const std::string empty_body = "Some(BlockStmt { span: 30..32, ctxt: #0, stmts: [] })";

  // constructor(readonly a, b = 1) {}
  auto* prop_param = b.make<TsParamProp>();
  prop_param->span = {12, 22};
  prop_param->readonly = true;
  prop_param->param = TsParamPropParam::Ident(b.binding(21, "a"));
  auto* def = b.make<AssignPat>();
  def->span = {24, 29};
  def->left = b.id_pat(24, "b");
  def->right = b.num_expr({28, 29}, 1, "1");
  auto* plain_param = b.make<Param>();
  plain_param->span = {24, 29};
  plain_param->pat = Pat::Assign(def);
  auto* ctor = b.make<Constructor>();
  ctor->span = {0, 32};
  ctor->key = PropName::Ident(b.ident_name(0, "constructor"));
  ctor->params = b.list<ParamOrTsParamProp>(
      {ParamOrTsParamProp::TsParamProp(prop_param), ParamOrTsParamProp::Param(plain_param)});
  ctor->body = b.block({30, 32});
  cases.push_back(
      {"constructor with a parameter property", member(ClassMember::Constructor(ctor)),
       "Constructor(Constructor { span: 0..32, ctxt: #0, key: Ident(" + N(0, "constructor") +
           "), params: [TsParamProp(TsParamProp { span: 12..22, decorators: [], accessibility: "
           "None, is_override: false, readonly: true, param: Ident(" +
           BI(21, "a") +
           ") }), Param(Param { span: 24..29, decorators: [], pat: Assign(AssignPat { span: "
           "24..29, left: Ident(" +
           BI(24, "b") +
           "), right: Lit(Num(Number { span: 28..29, value: 1.0, raw: Some(\"1\") })) }) })], "
           "body: " +
           empty_body + ", accessibility: None, is_optional: false })"});

  auto* getter = b.make<ClassMethod>();
  getter->span = {0, 32};
  getter->key = PropName::Ident(b.ident_name(12, "v"));
  getter->function = b.function({13, 32}, b.block({30, 32}));
  getter->kind = MethodKind::Getter;
  getter->accessibility = Opt<Accessibility>::some(Accessibility::Private);
  cases.push_back(
      {"private getter", member(ClassMember::Method(getter)),
       "Method(ClassMethod { span: 0..32, key: Ident(" + N(12, "v") +
           "), function: Function { params: [], decorators: [], span: 13..32, ctxt: #0, body: " +
           empty_body + ", " + kEmptyFnTail +
           ", kind: Getter, is_static: false, accessibility: Some(Private), is_abstract: false, "
           "is_optional: false, is_override: false })"});

  auto* hash_m = b.make<PrivateName>();
  hash_m->span = {7, 9};
  hash_m->name = b.atom("m");
  auto* private_method = b.make<PrivateMethod>();
  private_method->span = {0, 32};
  private_method->key = *hash_m;
  private_method->function = b.function({9, 32}, nullptr);
  private_method->is_static = true;
  cases.push_back(
      {"static private method", member(ClassMember::PrivateMethod(private_method)),
       "PrivateMethod(PrivateMethod { span: 0..32, key: PrivateName { span: 7..9, name: \"m\" }, "
       "function: Function { params: [], decorators: [], span: 9..32, ctxt: #0, body: None, " +
           kEmptyFnTail +
           ", kind: Method, is_static: true, accessibility: None, is_abstract: false, "
           "is_optional: false, is_override: false })"});

  auto* deco = b.make<Decorator>();
  deco->span = {0, 2};
  deco->expr = b.id_expr(1, "d");
  auto* field = b.make<ClassProp>();
  field->span = {0, 10};
  field->key = PropName::Num(b.number({3, 4}, 1, "1"));
  field->decorators = b.list<Decorator>({*deco});
  field->is_optional = true;
  field->declare = true;
  cases.push_back(
      {"decorated class property with a numeric key", member(ClassMember::ClassProp(field)),
       "ClassProp(ClassProp { span: 0..10, key: Num(Number { span: 3..4, value: 1.0, raw: "
       "Some(\"1\") }), value: None, type_ann: None, is_static: false, decorators: [Decorator { "
       "span: 0..2, expr: Ident(" +
           I(1, "d") +
           ") }], accessibility: None, is_abstract: false, is_optional: true, is_override: false, "
           "readonly: false, declare: true, definite: false })"});

  auto* private_field = b.make<PrivateProp>();
  private_field->span = {0, 7};
  private_field->key = *hash_m;
  private_field->value = b.num_expr({5, 6}, 0, "0");
  private_field->readonly = true;
  cases.push_back(
      {"private property", member(ClassMember::PrivateProp(private_field)),
       "PrivateProp(PrivateProp { span: 0..7, ctxt: #0, key: PrivateName { span: 7..9, name: "
       "\"m\" }, value: Some(Lit(Num(Number { span: 5..6, value: 0.0, raw: Some(\"0\") }))), "
       "type_ann: None, is_static: false, decorators: [], accessibility: None, is_optional: "
       "false, is_override: false, readonly: true, definite: false })"});

  auto* semi = b.make<EmptyStmt>();
  semi->span = {4, 5};
  cases.push_back(
      {"stray semicolon", member(ClassMember::Empty(semi)), "Empty(EmptyStmt { span: 4..5 })"});

  auto* block = b.make<StaticBlock>();
  block->span = {0, 9};
  block->body = b.block({7, 9});
  cases.push_back({"static block", member(ClassMember::StaticBlock(block)),
                   "StaticBlock(StaticBlock { span: 0..9, body: BlockStmt { span: 7..9, ctxt: #0, "
                   "stmts: [] } })"});

  auto* priv_key = b.make<Key>();
  *priv_key = Key::Private(hash_m);
  auto* accessor = b.make<AutoAccessor>();
  accessor->span = {0, 12};
  accessor->key = *priv_key;
  accessor->accessibility = Opt<Accessibility>::some(Accessibility::Protected);
  cases.push_back(
      {"accessor with a private key", member(ClassMember::AutoAccessor(accessor)),
       "AutoAccessor(AutoAccessor { span: 0..12, key: Private(PrivateName { span: 7..9, name: "
       "\"m\" }), value: None, type_ann: None, is_static: false, decorators: [], accessibility: "
       "Some(Protected), is_abstract: false, is_override: false, definite: false })"});
  auto* big = b.make<BigInt>();
  big->span = {9, 11};
  big->value = BigIntValue{"1", 1, 10, false};
  big->raw = b.raw("1n");
  auto* public_key = b.make<PropName>();
  *public_key = PropName::BigInt(big);
  auto* accessor2 = b.make<AutoAccessor>();
  *accessor2 = *accessor;
  accessor2->key = Key::Public(public_key);
  accessor2->accessibility = {};
  EXPECT_NE(member(ClassMember::AutoAccessor(accessor2))
                .find("key: Public(BigInt(BigInt { span: 9..11, value: 1, raw: Some(\"1n\") })), "
                      "value: None, type_ann: None, is_static: false, decorators: [], "
                      "accessibility: None,"),
            std::string::npos);

  auto* super_class = b.make<Class>();
  super_class->span = {0, 30};
  super_class->super_class = b.id_expr(16, "B");
  super_class->body = b.list<ClassMember>({ClassMember::Empty(semi)});
  super_class->is_abstract = true;
  cases.push_back({"abstract class with a super class", render_debug(*super_class),
                   "Class { span: 0..30, ctxt: #0, decorators: [], body: [Empty(EmptyStmt { span: "
                   "4..5 })], super_class: Some(Ident(" +
                       I(16, "B") +
                       ")), is_abstract: true, type_params: None, super_type_params: None, "
                       "implements: [] }"});
  check(cases);
}

TEST(JsRender, ModuleItems) {
  JsBuilder b;
  std::vector<Case> cases;
  auto decl = [&](ModuleDecl d) { return render_debug(d); };
  auto name = [&](SourcePos lo, std::string_view n) {
    return ModuleExportName::Ident(b.ident_box(lo, n));
  };
  const std::string m_str = "Str { span: 14..17, value: \"m\", raw: Some(\"'m'\") }";

  auto* def = b.make<ImportDefaultSpecifier>();
  def->span = {7, 8};
  def->local = b.ident(7, "a");
  auto* import_default = b.make<ImportDecl>();
  import_default->span = {0, 18};
  import_default->specifiers = b.list<ImportSpecifier>({ImportSpecifier::Default(def)});
  import_default->src = *b.str({14, 17}, "m", "'m'");
  cases.push_back({"import a from 'm'", decl(ModuleDecl::Import(import_default)),
                   "Import(ImportDecl { span: 0..18, specifiers: [Default(ImportDefaultSpecifier { "
                   "span: 7..8, local: " +
                       I(7, "a") + " })], src: " + m_str +
                       ", type_only: false, with: None, phase: Evaluation })"});

  auto* named = b.make<ImportNamedSpecifier>();
  named->span = {9, 17};
  named->local = b.ident(16, "y");
  named->imported = ModuleExportName::Str(b.str({9, 12}, "x", "'x'"));
  named->is_type_only = true;
  auto* star = b.make<ImportStarAsSpecifier>();
  star->span = {19, 26};
  star->local = b.ident(24, "ns");
  auto* attrs = b.make<ObjectLit>();
  attrs->span = {40, 42};
  auto* import_named = b.make<ImportDecl>();
  import_named->span = {0, 43};
  import_named->specifiers =
      b.list<ImportSpecifier>({ImportSpecifier::Named(named), ImportSpecifier::Namespace(star)});
  import_named->src = *b.str({14, 17}, "m", "'m'");
  import_named->with = attrs;
  import_named->phase = ImportPhase::Defer;
  cases.push_back(
      {"named and namespace imports with attributes", decl(ModuleDecl::Import(import_named)),
       "Import(ImportDecl { span: 0..43, specifiers: [Named(ImportNamedSpecifier { "
       "span: 9..17, local: " +
           I(16, "y") +
           ", imported: Some(Str(Str { span: 9..12, value: \"x\", raw: Some(\"'x'\") })), "
           "is_type_only: true }), Namespace(ImportStarAsSpecifier { span: 19..26, "
           "local: " +
           I(24, "ns") + " })], src: " + m_str +
           ", type_only: false, with: Some(ObjectLit { span: 40..42, props: [] }), "
           "phase: Defer })"});

  auto* renamed = b.make<ExportNamedSpecifier>();
  renamed->span = {9, 15};
  renamed->orig = name(9, "a");
  renamed->exported = name(14, "b");
  auto* same = b.make<ExportNamedSpecifier>();
  same->span = {17, 18};
  same->orig = name(17, "c");
  auto* export_named = b.make<NamedExport>();
  export_named->span = {0, 20};
  export_named->specifiers =
      b.list<ExportSpecifier>({ExportSpecifier::Named(renamed), ExportSpecifier::Named(same)});
  cases.push_back({"export { a as b, c }", decl(ModuleDecl::ExportNamed(export_named)),
                   "ExportNamed(NamedExport { span: 0..20, specifiers: [Named(ExportNamedSpecifier "
                   "{ span: 9..15, orig: Ident(" +
                       I(9, "a") + "), exported: Some(Ident(" + I(14, "b") +
                       ")), is_type_only: false }), Named(ExportNamedSpecifier { "
                       "span: 17..18, orig: Ident(" +
                       I(17, "c") +
                       "), exported: None, is_type_only: false })], src: None, type_only: false, "
                       "with: None })"});

  auto* default_spec = b.make<ExportDefaultSpecifier>();
  default_spec->exported = b.ident(7, "v");
  auto* ns_spec = b.make<ExportNamespaceSpecifier>();
  ns_spec->span = {10, 17};
  ns_spec->name = name(15, "ns");
  auto* reexport = b.make<NamedExport>();
  reexport->span = {0, 30};
  reexport->specifiers = b.list<ExportSpecifier>(
      {ExportSpecifier::Default(default_spec), ExportSpecifier::Namespace(ns_spec)});
  reexport->src = b.str({14, 17}, "m", "'m'");
  reexport->type_only = true;
  cases.push_back(
      {"export v, * as ns from 'm'", decl(ModuleDecl::ExportNamed(reexport)),
       "ExportNamed(NamedExport { span: 0..30, specifiers: "
       "[Default(ExportDefaultSpecifier { exported: " +
           I(7, "v") + " }), Namespace(ExportNamespaceSpecifier { span: 10..17, name: Ident(" +
           I(15, "ns") + ") })], src: Some(" + m_str + "), type_only: true, with: None })"});

  auto* all = b.make<ExportAll>();
  all->span = {0, 18};
  all->src = *b.str({14, 17}, "m", "'m'");
  cases.push_back(
      {"export * from 'm'", decl(ModuleDecl::ExportAll(all)),
       "ExportAll(ExportAll { span: 0..18, src: " + m_str + ", type_only: false, with: None })"});

  auto* fn = b.make<FnExpr>();
  fn->function = b.function({15, 28}, b.block({26, 28}));
  auto* default_decl = b.make<ExportDefaultDecl>();
  default_decl->span = {0, 28};
  default_decl->decl = DefaultDecl::Fn(fn);
  cases.push_back({"export default function () {}",
                   decl(ModuleDecl::ExportDefaultDecl(default_decl)),
                   "ExportDefaultDecl(ExportDefaultDecl { span: 0..28, decl: Fn(FnExpr { ident: "
                   "None, function: Function { params: [], decorators: [], span: 15..28, ctxt: #0, "
                   "body: Some(BlockStmt { span: 26..28, ctxt: #0, stmts: [] }), " +
                       kEmptyFnTail + " }) })"});

  auto* default_expr = b.make<ExportDefaultExpr>();
  default_expr->span = {0, 17};
  default_expr->expr = b.id_expr(15, "x");
  cases.push_back(
      {"export default x", decl(ModuleDecl::ExportDefaultExpr(default_expr)),
       "ExportDefaultExpr(ExportDefaultExpr { span: 0..17, expr: Ident(" + I(15, "x") + ") })"});

  auto* var = b.make<VarDecl>();
  var->span = {7, 13};
  var->decls = b.list<VarDeclarator>({VarDeclarator{{11, 12}, b.id_pat(11, "v"), Expr{}, false}});
  auto* export_decl = b.make<ExportDecl>();
  export_decl->span = {0, 13};
  export_decl->decl = Decl::Var(var);
  cases.push_back({"export var v", decl(ModuleDecl::ExportDecl(export_decl)),
                   "ExportDecl(ExportDecl { span: 0..13, decl: Var(VarDecl { span: 7..13, ctxt: "
                   "#0, kind: \"var\", declare: false, decls: [VarDeclarator { span: 11..12, name: "
                   "Ident(" +
                       BI(11, "v") + "), init: None, definite: false }] }) })"});

  auto* import_item = b.make<ModuleDecl>();
  *import_item = ModuleDecl::Import(import_default);
  auto* semi = b.make<EmptyStmt>();
  semi->span = {19, 20};
  auto* stmt = b.make<Stmt>();
  *stmt = Stmt::Empty(semi);
  auto* module = b.make<Module>();
  module->span = {1, 20};
  module->body = b.list<ModuleItem>({ModuleItem::ModuleDecl(import_item), ModuleItem::Stmt(stmt)});
  cases.push_back({"module", render_debug(Program::Module(module)),
                   "Module(Module { span: 1..20, body: [ModuleDecl(" +
                       decl(ModuleDecl::Import(import_default)) +
                       "), Stmt(Empty(EmptyStmt { span: 19..20 }))], shebang: None })"});
  auto* script = b.make<Script>();
  script->span = {1, 20};
  script->shebang = b.raw("/usr/bin/env node");
  cases.push_back(
      {"script with a shebang", render_debug(Program::Script(script)),
       "Script(Script { span: 1..20, body: [], shebang: Some(\"/usr/bin/env node\") })"});
  check(cases);
}

TEST(JsRender, Jsx) {
  JsBuilder b;
  std::vector<Case> cases;
  auto element_name = [&](SourcePos lo, std::string_view n) {
    return JSXElementName::Ident(b.ident_box(lo, n));
  };

  // <a b />
  auto* flag = b.make<JSXAttr>();
  flag->span = {3, 4};
  flag->name = JSXAttrName::Ident(b.ident_name(3, "b"));
  auto* self_opening = b.make<JSXOpeningElement>();
  self_opening->name = element_name(1, "a");
  self_opening->span = {0, 7};
  self_opening->attrs = b.list<JSXAttrOrSpread>({JSXAttrOrSpread::JSXAttr(flag)});
  self_opening->self_closing = true;
  auto* self_closing = b.make<JSXElement>();
  self_closing->span = {0, 7};
  self_closing->opening = self_opening;
  const std::string self_closing_text =
      "JSXElement { span: 0..7, opening: JSXOpeningElement { name: Ident(" + I(1, "a") +
      "), span: 0..7, attrs: [JSXAttr(JSXAttr { span: 3..4, name: Ident(" + N(3, "b") +
      "), value: None })], self_closing: true, type_args: None }, children: [], closing: None }";
  cases.push_back({"self-closing element: the opening tag's name before its span",
                   render_expr_debug(Expr::JSXElement(self_closing)),
                   "JSXElement(" + self_closing_text + ")"});

  // <A.B.C x="1" y={z} {...s} n:m=<a b />>
  auto* ab = b.make<JSXMemberExpr>();
  ab->span = {1, 4};
  ab->obj = JSXObject::Ident(b.ident_box(1, "A"));
  ab->prop = *b.ident_name(3, "B");
  auto* abc = b.make<JSXMemberExpr>();
  abc->span = {1, 6};
  abc->obj = JSXObject::JSXMemberExpr(ab);
  abc->prop = *b.ident_name(5, "C");
  const std::string abc_struct =
      "JSXMemberExpr { span: 1..6, obj: JSXMemberExpr(JSXMemberExpr "
      "{ span: 1..4, obj: Ident(" +
      I(1, "A") + "), prop: " + N(3, "B") + " }), prop: " + N(5, "C") + " }";
  const std::string abc_text = "JSXMemberExpr(" + abc_struct + ")";
  auto* str_attr = b.make<JSXAttr>();
  str_attr->span = {7, 12};
  str_attr->name = JSXAttrName::Ident(b.ident_name(7, "x"));
  str_attr->value = JSXAttrValue::Str(b.str({9, 12}, "1", "\"1\""));
  auto* container = b.make<JSXExprContainer>();
  container->span = {15, 18};
  auto* z = b.make<Expr>();
  *z = b.id_expr(16, "z");
  container->expr = JSXExpr::Expr(z);
  auto* expr_attr = b.make<JSXAttr>();
  expr_attr->span = {13, 18};
  expr_attr->name = JSXAttrName::Ident(b.ident_name(13, "y"));
  expr_attr->value = JSXAttrValue::JSXExprContainer(container);
  auto* spread = b.make<SpreadElement>();
  spread->dot3_token = {20, 23};
  spread->expr = b.id_expr(23, "s");
  auto* ns = b.make<JSXNamespacedName>();
  ns->span = {26, 29};
  ns->ns = *b.ident_name(26, "n");
  ns->name = *b.ident_name(28, "m");
  auto* element_attr = b.make<JSXAttr>();
  element_attr->span = {26, 37};
  element_attr->name = JSXAttrName::JSXNamespacedName(ns);
  element_attr->value = JSXAttrValue::JSXElement(self_closing);
  auto* opening = b.make<JSXOpeningElement>();
  opening->name = JSXElementName::JSXMemberExpr(abc);
  opening->span = {0, 38};
  opening->attrs = b.list<JSXAttrOrSpread>(
      {JSXAttrOrSpread::JSXAttr(str_attr), JSXAttrOrSpread::JSXAttr(expr_attr),
       JSXAttrOrSpread::SpreadElement(spread), JSXAttrOrSpread::JSXAttr(element_attr)});
  cases.push_back(
      {"opening element with every kind of attribute", render_debug(*opening),
       "JSXOpeningElement { name: " + abc_text +
           ", span: 0..38, attrs: [JSXAttr(JSXAttr { span: 7..12, name: Ident(" + N(7, "x") +
           "), value: Some(Str(Str { span: 9..12, value: \"1\", raw: Some(\"\\\"1\\\"\") })) }), "
           "JSXAttr(JSXAttr { span: 13..18, name: Ident(" +
           N(13, "y") +
           "), value: Some(JSXExprContainer(JSXExprContainer { span: 15..18, expr: Expr(Ident(" +
           I(16, "z") +
           ")) })) }), SpreadElement(SpreadElement { dot3_token: 20..23, expr: Ident(" +
           I(23, "s") +
           ") }), JSXAttr(JSXAttr { span: 26..37, name: "
           "JSXNamespacedName(JSXNamespacedName { span: 26..29, ns: " +
           N(26, "n") + ", name: " + N(28, "m") + " }), value: Some(JSXElement(" +
           self_closing_text + ")) })], self_closing: false, type_args: None }"});

  // Children: t"<line break>{}{...s}<i></i><></>
  auto* text = b.make<JSXText>();
  text->span = {38, 41};
  text->value = b.atom("t\"\n");
  text->raw = b.atom("t&quot;\n");
  auto* empty = b.make<JSXEmptyExpr>();
  empty->span = {42, 42};
  auto* empty_container = b.make<JSXExprContainer>();
  empty_container->span = {41, 43};
  empty_container->expr = JSXExpr::JSXEmptyExpr(empty);
  auto* spread_child = b.make<JSXSpreadChild>();
  spread_child->span = {43, 49};
  spread_child->expr = b.id_expr(47, "s");
  auto* i_opening = b.make<JSXOpeningElement>();
  i_opening->name = element_name(50, "i");
  i_opening->span = {49, 52};
  auto* i_closing = b.make<JSXClosingElement>();
  i_closing->span = {52, 56};
  i_closing->name = element_name(54, "i");
  auto* inner = b.make<JSXElement>();
  inner->span = {49, 56};
  inner->opening = i_opening;
  inner->closing = i_closing;
  auto* frag_open = b.make<JSXOpeningFragment>();
  frag_open->span = {56, 58};
  auto* frag_close = b.make<JSXClosingFragment>();
  frag_close->span = {58, 61};
  auto* fragment = b.make<JSXFragment>();
  fragment->span = {56, 61};
  fragment->opening = frag_open;
  fragment->closing = frag_close;
  List<JSXElementChild> children = b.list<JSXElementChild>(
      {JSXElementChild::JSXText(text), JSXElementChild::JSXExprContainer(empty_container),
       JSXElementChild::JSXSpreadChild(spread_child), JSXElementChild::JSXElement(inner),
       JSXElementChild::JSXFragment(fragment)});
  std::string children_text;
  render_value(NodeInfo<JSXElementChild>::desc(), Storage::LIST, &children, children_text);
  cases.push_back(
      {"children", children_text,
       "[JSXText(JSXText { span: 38..41, value: \"t\\\"\\n\", raw: \"t&quot;\\n\" }), "
       "JSXExprContainer(JSXExprContainer { span: 41..43, expr: JSXEmptyExpr(JSXEmptyExpr { span: "
       "42..42 }) }), JSXSpreadChild(JSXSpreadChild { span: 43..49, expr: Ident(" +
           I(47, "s") +
           ") }), JSXElement(JSXElement { span: 49..56, opening: JSXOpeningElement { name: Ident(" +
           I(50, "i") +
           "), span: 49..52, attrs: [], self_closing: false, type_args: None }, "
           "children: [], closing: Some(JSXClosingElement { span: 52..56, name: Ident(" +
           I(54, "i") +
           ") }) }), JSXFragment(JSXFragment { span: 56..61, opening: "
           "JSXOpeningFragment { span: 56..58 }, children: [], closing: JSXClosingFragment { "
           "span: 58..61 } })]"});

  cases.push_back({"fragment as an expression", render_expr_debug(Expr::JSXFragment(fragment)),
                   "JSXFragment(JSXFragment { span: 56..61, opening: JSXOpeningFragment { span: "
                   "56..58 }, children: [], closing: JSXClosingFragment { span: 58..61 } })"});
  cases.push_back({"member name as an expression: the variant is JSXMember",
                   render_expr_debug(Expr::JSXMember(abc)), "JSXMember(" + abc_struct + ")"});
  cases.push_back({"namespaced name as an expression",
                   render_expr_debug(Expr::JSXNamespacedName(ns)),
                   "JSXNamespacedName(JSXNamespacedName { span: 26..29, ns: " + N(26, "n") +
                       ", name: " + N(28, "m") + " })"});
  cases.push_back({"empty expression as an expression", render_expr_debug(Expr::JSXEmpty(empty)),
                   "JSXEmpty(JSXEmptyExpr { span: 42..42 })"});
  check(cases);
}

}  // namespace
}  // namespace quern
