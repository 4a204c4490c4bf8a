// Operations on the JavaScript node families: span getters, conversions, the directive test, the
// reserved-word sets and deep copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ast/node_ops.h"
#include "unit/ast/js_builder.h"

namespace quern {
namespace {

using test::JsBuilder;

// ---- Spans -----------------------------------------------------------------------------------

TEST(JsSpans, ExpressionsTakeThePayloadsSpan) {
  // The names lie inside the payload spans, at 9..10 and 8..9. A getter that returned the name's
  // span, or an empty one for the wrapper, would fail here.
  JsBuilder b;
  auto* fn = b.make<FnExpr>();
  fn->ident = b.ident_box(9, "f");
  fn->function = b.function({0, 15}, b.block({13, 15}));
  auto* cls = b.make<Class>();
  cls->span = {2, 12};
  auto* class_expr = b.make<ClassExpr>();
  class_expr->ident = b.ident_box(8, "C");
  class_expr->class_ = cls;
  auto* element = b.make<JSXElement>();
  element->span = {4, 11};
  auto* paren = b.make<ParenExpr>();
  paren->span = {1, 9};
  paren->expr = b.id_expr(2, "a");

  struct Case {
    const char* what;
    Expr expr;
    Span span;
  };
  const Case cases[] = {
      {"function: its Function's span", Expr::Fn(fn), {0, 15}},
      {"class: its Class's span", Expr::Class(class_expr), {2, 12}},
      {"literal: the literal's span", b.num_expr({3, 6}, 1, "1.0"), {3, 6}},
      {"JSX element", Expr::JSXElement(element), {4, 11}},
      {"identifier", b.id_expr(5, "abc"), {5, 8}},
      {"parenthesised: its own span, not the inner one", Expr::Paren(paren), {1, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(expr_span(c.expr), c.span);
  }
}

TEST(JsSpans, SpreadElementsRunFromTheDots) {
  JsBuilder b;
  // Without a spread span the result is the expression's own span, 5..6.
  ExprOrSpread plain{{}, b.id_expr(5, "a")};
  EXPECT_EQ(expr_or_spread_span(plain), (Span{5, 6}));
  // The dots take 2..5 and "abc" takes 5..8, so the joined span is 2..8.
  ExprOrSpread spread{Opt<Span>::some({2, 5}), b.id_expr(5, "abc")};
  EXPECT_EQ(expr_or_spread_span(spread), (Span{2, 8}));
  // The smaller position becomes lo whatever the order of the two parts.
  ExprOrSpread backwards{Opt<Span>::some({10, 13}), b.id_expr(2, "a")};
  // The two positions used are the start of the dots, 10, and the end of the expression, 3.
  // Swapped into order they give 3..10, which is not the 2..13 that would cover both parts.
  EXPECT_EQ(expr_or_spread_span(backwards), (Span{3, 10}));

  // An attribute spread goes through the union overload but follows the same rule: dots at 20..23
  // and "s" at 23..24 give 20..24.
  SpreadElement attr{{20, 23}, b.id_expr(23, "s")};
  EXPECT_EQ(span_of(JSXAttrOrSpread::SpreadElement(&attr)), (Span{20, 24}));
}

TEST(JsSpans, Patterns) {
  JsBuilder b;
  // x: number
  BindingIdent* typed = b.binding(0, "x");
  // The annotation starts at the colon, at 1, and its type at 3. The identifier inside keeps 0..1,
  // so the expected 0..9 can come only from joining name and annotation.
  typed->type_ann = b.number_ann({1, 9}, {3, 9});
  auto* member = b.make<MemberExpr>();
  member->span = {0, 3};
  // The pattern union holds a pointer to an expression union, so the expression is boxed in the
  // arena first.
  auto* target = b.make<Expr>();
  *target = Expr::Member(member);
  auto* rest = b.make<RestPat>();
  rest->span = {1, 5};
  rest->arg = b.id_pat(4, "r");
  auto* def = b.make<AssignPat>();
  def->span = {0, 7};
  def->left = b.id_pat(0, "a");

  struct Case {
    const char* what;
    Pat pat;
    Span span;
  };
  const Case cases[] = {
      {"identifier", b.id_pat(4, "name"), {4, 8}},
      {"annotated identifier: to the annotation's end", Pat::Ident(typed), {0, 9}},
      {"expression", Pat::Expr(target), {0, 3}},
      {"rest", Pat::Rest(rest), {1, 5}},
      {"default", Pat::Assign(def), {0, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pat_span(c.pat), c.span);
  }
}

TEST(JsSpans, StructsWithoutASpanAndNestedUnions) {
  JsBuilder b;
  // The span has to be found through three nested unions, module item, statement and declaration,
  // down to the Function. Its body is null, so the getter must not depend on one.
  auto* fn = b.make<FnDecl>();
  fn->ident = b.ident(9, "f");
  fn->function = b.function({0, 15}, nullptr);
  auto* decl = b.make<Decl>();
  *decl = Decl::Fn(fn);
  auto* stmt = b.make<Stmt>();
  *stmt = Stmt::Decl(decl);
  EXPECT_EQ(span_of(ModuleItem::Stmt(stmt)), (Span{0, 15}));

  auto* cls = b.make<Class>();
  cls->span = {15, 25};
  // The name sits at 21..22, but the expected span is that of the Class, 15..25.
  ClassDecl class_decl{b.ident(21, "C"), false, cls};
  EXPECT_EQ(span_of(class_decl), (Span{15, 25}));

  // A key and value pair has no span field, so the span runs from the start of the key to the end
  // of the value: 2..3 and 5..7 give 2..7. The pattern form below joins 1..4 and 6..7 into 1..7.
  KeyValueProp kv{PropName::Ident(b.ident_name(2, "k")), b.num_expr({5, 7}, 10, "10")};
  EXPECT_EQ(span_of(kv), (Span{2, 7}));
  KeyValuePatProp kv_pat{PropName::Str(b.str({1, 4}, "k", "'k'")), b.id_pat(6, "v")};
  EXPECT_EQ(span_of(kv_pat), (Span{1, 7}));
  // For a method the Function's span already covers the key, so it is taken as it is and nothing
  // is joined.
  MethodProp method{PropName::Ident(b.ident_name(1, "m")), b.function({1, 9}, nullptr)};
  EXPECT_EQ(span_of(method), (Span{1, 9}));
  ExportDefaultSpecifier spec{b.ident(7, "v")};
  EXPECT_EQ(span_of(ExportSpecifier::Default(&spec)), (Span{7, 8}));

  auto* semi = b.make<EmptyStmt>();
  semi->span = {4, 5};
  EXPECT_EQ(span_of(ClassMember::Empty(semi)), (Span{4, 5}));
}

// ---- Conversions -----------------------------------------------------------------------------

TEST(JsConvert, ExpressionsThatNameAStoragePlaceBecomeTargets) {
  JsBuilder b;
  using K = SimpleAssignTarget::Kind;
  // The expected kind is written out because the target union has its own enumeration, whose
  // numbers need not agree with those of the expression union.
  struct Case {
    Expr expr;
    K kind;
  };
  const Case cases[] = {
      {Expr::Member(b.make<MemberExpr>()), K::Member},
      {Expr::SuperProp(b.make<SuperPropExpr>()), K::SuperProp},
      {Expr::Paren(b.make<ParenExpr>()), K::Paren},
      {Expr::OptChain(b.make<OptChainExpr>()), K::OptChain},
      {Expr::TsAs(b.make<TsAsExpr>()), K::TsAs},
      {Expr::TsSatisfies(b.make<TsSatisfiesExpr>()), K::TsSatisfies},
      {Expr::TsNonNull(b.make<TsNonNullExpr>()), K::TsNonNull},
      {Expr::TsTypeAssertion(b.make<TsTypeAssertion>()), K::TsTypeAssertion},
      {Expr::TsInstantiation(b.make<TsInstantiation>()), K::TsInstantiation},
  };
  for (const Case& c : cases) {
    SimpleAssignTargetOrExpr r = expr_into_simple_assign_target(b.arena, c.expr);
    SCOPED_TRACE(static_cast<int>(c.kind));
    // An assertion that stops the test, since the lines below read the target, which is meaningful
    // only after a successful conversion.
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.target.kind, c.kind);
    EXPECT_EQ(r.target.ptr, c.expr.ptr);  // the payload moves, it is not copied
    EXPECT_TRUE(r.expr.is_none());
  }
}

TEST(JsConvert, AnIdentifierBecomesABindingWithoutAnnotation) {
  JsBuilder b;
  // An identifier cannot keep its payload as the cases above do: the target holds a BindingIdent,
  // a different struct. Name, span and the optional flag must be carried over, and the flag is set
  // here because its default would hide a loss.
  Ident* id = b.ident_box(3, "value");
  id->optional = true;
  SimpleAssignTargetOrExpr r = expr_into_simple_assign_target(b.arena, Expr::Ident(id));
  ASSERT_TRUE(r.ok());
  const BindingIdent* binding = r.target.as_Ident();
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding->id.span, (Span{3, 8}));
  EXPECT_EQ(binding->id.sym, b.atom("value"));
  EXPECT_TRUE(binding->id.optional);
  EXPECT_EQ(binding->type_ann, nullptr);
}

TEST(JsConvert, OtherExpressionsComeBackUnchanged) {
  JsBuilder b;
  // The list includes near relatives of accepted forms: `as const` is refused although a plain
  // `as` expression is a target, and array and object literals are refused too.
  const Expr cases[] = {
      Expr::Call(b.make<CallExpr>()),    b.num_expr({0, 1}, 1, "1"),
      Expr::Invalid(b.make<Invalid>()),  Expr::TsConstAssertion(b.make<TsConstAssertion>()),
      Expr::This(b.make<ThisExpr>()),    Expr::Array(b.make<ArrayLit>()),
      Expr::Object(b.make<ObjectLit>()), Expr::Assign(b.make<AssignExpr>()),
      Expr::Arrow(b.make<ArrowExpr>()),
  };
  for (const Expr& e : cases) {
    SCOPED_TRACE(static_cast<int>(e.kind));
    SimpleAssignTargetOrExpr r = expr_into_simple_assign_target(b.arena, e);
    EXPECT_FALSE(r.ok());
    // A refused expression is handed back with the same kind and payload pointer, so the caller
    // can go on using it without having kept its own copy.
    EXPECT_EQ(r.expr.kind, e.kind);
    EXPECT_EQ(r.expr.ptr, e.ptr);
  }
}

TEST(JsConvert, BindingIntoIdentDropsTheAnnotation) {
  JsBuilder b;
  BindingIdent* binding = b.binding(0, "a");
  binding->id.optional = true;
  binding->type_ann = b.number_ann({2, 10}, {4, 10});
  // The result is an Ident by value whose span stays 0..1; the annotation's end at 10 must not
  // widen it.
  Ident id = binding_ident_into_ident(*binding);
  EXPECT_EQ(id.span, (Span{0, 1}));
  EXPECT_EQ(id.sym, b.atom("a"));
  EXPECT_TRUE(id.optional);
}

// ---- Directives ------------------------------------------------------------------------------

TEST(JsDirective, OnlyTheExactRawTextIsADirective) {
  JsBuilder b;
  // The literal's value is "use strict" in every row, so the raw text alone decides the answer.
  // The doubled backslashes in the table put one real backslash into the raw text.
  struct Case {
    const char* raw;
    bool directive;
  };
  const Case cases[] = {
      {"'use strict'", true},
      {"\"use strict\"", true},
      {"'use  strict'", false},       // two spaces
      {"'use\\x20strict'", false},    // the same value through an escape
      {"'use stric\\u0074'", false},  // likewise
      {"\"use strict'", false},       // 12 bytes, quotes that do not match
      {"'Use strict'", false},
      {"'use strict", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(
        is_use_strict_directive(b.expr_stmt({0, 12}, b.str_expr({0, 12}, "use strict", c.raw))),
        c.directive);
  }

  // A missing raw text differs from the empty one tested in the table, so the field is cleared
  // after the literal is built.
  Expr no_raw = b.str_expr({0, 12}, "use strict", "");
  no_raw.as_Lit()->as_Str()->raw = {};
  EXPECT_FALSE(is_use_strict_directive(b.expr_stmt({0, 12}, no_raw)));

  // The raw text is right here, but the parentheses make the statement's expression a ParenExpr,
  // and that alone rules it out.
  auto* paren = b.make<ParenExpr>();
  paren->span = {0, 14};
  paren->expr = b.str_expr({1, 13}, "use strict", "'use strict'");
  EXPECT_FALSE(is_use_strict_directive(b.expr_stmt({0, 14}, Expr::Paren(paren))));
  // An identifier with a similar name, and a statement that is no expression statement at all,
  // must give false without their payload being read as a string literal.
  EXPECT_FALSE(is_use_strict_directive(b.expr_stmt({0, 10}, b.id_expr(0, "use_strict"))));
  EXPECT_FALSE(is_use_strict_directive(Stmt::Block(b.block({0, 2}))));
}

// ---- Reserved words --------------------------------------------------------------------------

TEST(JsReserved, TheReservedWordSet) {
  Arena arena;
  AtomTable call_table(arena);
  // The list has `package` but not `implements`, `interface`, `private`, `protected` or `public`;
  // those are in the negative list below. A change to the set has to keep both lists in step.
  const char* const members[] = {
      "break",   "case",     "catch", "class",  "const",  "continue",   "debugger", "default",
      "delete",  "do",       "else",  "enum",   "export", "extends",    "false",    "finally",
      "for",     "function", "if",    "import", "in",     "instanceof", "new",      "null",
      "package", "return",   "super", "switch", "this",   "throw",      "true",     "try",
      "typeof",  "var",      "void",  "while",  "with"};
  for (const char* w : members) {
    SCOPED_TRACE(w);
    // The same word is interned by two routes, directly in the table and through intern_thread.
    // Membership must not depend on which route produced the atom.
    EXPECT_TRUE(is_reserved_word(call_table.intern(w)));
    EXPECT_TRUE(is_reserved_word(intern_thread(w, call_table)));
  }
  // The words above are distinct and were each found, so an equal size shows that the set holds
  // nothing else.
  EXPECT_EQ(reserved_word_set().size(), std::size(members));
  // Besides words that are reserved only in some contexts, these are near misses: a capital
  // letter, one letter too many, one too few, and the empty string.
  for (const char* w :
       {"let", "static", "yield", "await", "implements", "interface", "private", "protected",
        "public", "Break", "functions", "instanceo", "arguments", ""}) {
    SCOPED_TRACE(w);
    EXPECT_FALSE(is_reserved_word(call_table.intern(w)));
  }
  // A set built anew answers the same.
  AtomSet fresh = build_reserved_word_set();
  EXPECT_TRUE(fresh.contains(call_table.intern("instanceof")));
  EXPECT_FALSE(fresh.contains(call_table.intern("let")));
}

TEST(JsReserved, EvalAndArguments) {
  Arena arena;
  AtomTable call_table(arena);
  for (const char* w : {"eval", "arguments"}) {
    SCOPED_TRACE(w);
    EXPECT_TRUE(is_eval_or_arguments(call_table.intern(w)));
    EXPECT_TRUE(is_eval_or_arguments(intern_thread(w, call_table)));
  }
  for (const char* w : {"Eval", "evals", "argument", "arguments_", ""}) {
    SCOPED_TRACE(w);
    EXPECT_FALSE(is_eval_or_arguments(call_table.intern(w)));
  }
  // Both names were found above, so a size of two leaves no room for a third.
  EXPECT_EQ(build_eval_arguments_set().size(), 2u);
}

// ---- Deep copy -------------------------------------------------------------------------------

constexpr SourcePos kScribble = 999999;

// Overwrites every span and context mark reachable from a value, so that anything a copy still
// shares with its original shows up in the copy's rendering.
void scribble(const TypeDesc* type, Storage storage, void* value);

// Walks a value by its type description instead of by its C++ type, so a new node type needs no
// code here. Only spans and context marks change; kinds, pointers, list sizes and names stay
// intact, which keeps the tree fit for walking and rendering.
void scribble_plain(const TypeDesc* type, void* value) {
  switch (type->kind) {
    case DescKind::Leaf:
      // The sample's positions stay below 1000, so 999999 cannot be mistaken for one of them.
      if (type->leaf == LeafKind::Span) *static_cast<Span*>(value) = {kScribble, kScribble};
      if (type->leaf == LeafKind::ContextMark) *static_cast<ContextMark*>(value) = {kScribble};
      return;
    case DescKind::Struct:
      for (uint32_t i = 0; i < type->field_count; i++) {
        const FieldDesc& f = type->fields[i];
        // The storage describes how the field holds its value, so it is resolved by scribble,
        // which calls back here once it has the value's address.
        scribble(f.type, f.storage, static_cast<char*>(value) + f.offset);
      }
      return;
    case DescKind::Union: {
      auto* u = static_cast<UnionRep*>(value);
      // A null payload is the empty union, such as the hole in an array pattern. Otherwise the
      // kind serves as the index into the variants and gives the payload's type.
      if (u->ptr != nullptr) scribble_plain(type->variants[u->kind].payload, u->ptr);
      return;
    }
    default:
      return;
  }
}

// Turns a field's address into the address of the value, or values, it holds, then passes those to
// scribble_plain. The two functions call each other once per level, so the stack grows with the
// depth of the tree; the deeply nested test does not use them.
void scribble(const TypeDesc* type, Storage storage, void* value) {
  switch (storage) {
    case Storage::VAL:
      return scribble_plain(type, value);
    case Storage::BOX:
      // A boxed field is followed without a null test, so a tree passed to this function must have
      // its boxed fields set.
      return scribble_plain(type, *static_cast<void**>(value));
    case Storage::OPT:
      // An optional value has one of three layouts. A struct is a pointer that may be null; a
      // union lies in place and is empty when its payload is null; other kinds lie in place with a
      // presence flag at opt_flag_offset.
      if (type->kind == DescKind::Struct) {
        if (void* p = *static_cast<void**>(value)) scribble_plain(type, p);
      } else if (type->kind == DescKind::Union) {
        scribble_plain(type, value);
      } else if (static_cast<bool*>(value)[type->opt_flag_offset]) {
        scribble_plain(type, value);
      }
      return;
    case Storage::OPT_LIST:
      if (!static_cast<OptListRep*>(value)->present) return;
      // The same address is now read as a ListRep, which relies on OptListRep beginning with the
      // layout of a plain list.
      return scribble(type, Storage::LIST, value);
    case Storage::LIST:
    case Storage::LIST_OPT: {
      auto* list = static_cast<ListRep*>(value);
      // In a list of optional elements, structs are stored as pointers and other kinds in place.
      // The step between elements must follow that: a list of ExprOrSpread pointers advances by
      // the size of a pointer, a list of unions by the union's size.
      bool pointers = storage == Storage::LIST_OPT && type->kind == DescKind::Struct;
      size_t stride = pointers ? sizeof(void*) : type->size;
      for (uint32_t i = 0; i < list->size; i++) {
        scribble(type, storage == Storage::LIST_OPT ? Storage::OPT : Storage::VAL,
                 static_cast<char*>(list->data) + i * stride);
      }
      return;
    }
  }
}

// The root is a value held directly, not a field, so it starts with VAL storage.
template <class T>
void scribble_all(T& value) {
  scribble(NodeInfo<T>::desc(), Storage::VAL, &value);
}

// A module that reaches every family: imports and exports, a class with members, a function with
// destructuring parameters, statements, expressions, JSX and a BigInt.
Program sample_program(JsBuilder& b) {
  // Module items and declarations point to a boxed union, so these helpers copy a union made on
  // the stack into the arena.
  auto stmt_box = [&](Stmt s) {
    auto* p = b.make<Stmt>();
    *p = s;
    return p;
  };
  auto decl_box = [&](Decl d) {
    auto* p = b.make<Decl>();
    *p = d;
    return p;
  };

  // import { a as b } from 'm' with {};
  auto* spec = b.make<ImportNamedSpecifier>();
  // The spans are only labels for the renderings. They are not checked against a source text, so a
  // new node needs a span of its own but no exact offset.
  spec->span = {10, 16};
  spec->local = b.ident(15, "b");
  spec->imported = ModuleExportName::Ident(b.ident_box(10, "a"));
  auto* import = b.make<ImportDecl>();
  import->span = {1, 40};
  import->specifiers = b.list<ImportSpecifier>({ImportSpecifier::Named(spec)});
  import->src = *b.str({23, 26}, "m", "'m'");
  import->with = b.make<ObjectLit>();

  // function f({ k: [, v], w = 1n, ...r }, ...rest) { for (const x of y) try {} catch (e) {} }
  auto* big = b.make<BigInt>();
  big->span = {60, 62};
  // The digits point to a string literal, which lives as long as the program. The test that
  // overwrites digits uses bytes from the arena instead.
  big->value = BigIntValue{"1", 1, 10, false};
  auto* big_lit = b.make<Lit>();
  *big_lit = Lit::BigInt(big);
  auto* holes = b.make<ArrayPat>();
  holes->span = {50, 55};
  // The empty Pat stands for the hole before the comma in `[, v]`, which takes the walk through
  // its empty union case.
  holes->elems = b.list<Pat>({Pat{}, b.id_pat(53, "v")});
  auto* kv = b.make<KeyValuePatProp>();
  kv->key = PropName::Ident(b.ident_name(47, "k"));
  kv->value = Pat::Array(holes);
  auto* w = b.make<AssignPatProp>();
  w->span = {57, 63};
  // The key is a BindingIdent held by value, so the boxed one is copied into the field.
  w->key = *b.binding(57, "w");
  w->value = Expr::Lit(big_lit);
  auto* rest_prop = b.make<RestPat>();
  rest_prop->span = {65, 69};
  rest_prop->arg = b.id_pat(68, "r");
  auto* obj_pat = b.make<ObjectPat>();
  obj_pat->span = {45, 71};
  obj_pat->props = b.list<ObjectPatProp>(
      {ObjectPatProp::KeyValue(kv), ObjectPatProp::Assign(w), ObjectPatProp::Rest(rest_prop)});
  auto* rest = b.make<RestPat>();
  rest->span = {73, 80};
  rest->arg = b.id_pat(76, "rest");
  rest->type_ann = b.number_ann({80, 88}, {82, 88});
  auto* head = b.make<VarDecl>();
  head->span = {97, 104};
  head->kind = VarDeclKind::ConstKeyword;
  head->decls = b.list<VarDeclarator>({VarDeclarator{{103, 104}, b.id_pat(103, "x"), {}, false}});
  auto* handler = b.make<CatchClause>();
  handler->span = {120, 133};
  handler->param = b.id_pat(127, "e");
  handler->body = b.block({131, 133});
  auto* attempt = b.make<TryStmt>();
  attempt->span = {110, 133};
  attempt->block = b.block({114, 116});
  attempt->handler = handler;
  auto* loop = b.make<ForOfStmt>();
  loop->span = {92, 133};
  loop->left = ForHead::VarDecl(head);
  loop->right = b.id_expr(108, "y");
  loop->body = Stmt::Try(attempt);
  Function* f = b.function({41, 135}, b.block({90, 135}, {Stmt::ForOf(loop)}));
  f->params = b.list<Param>(
      {Param{{45, 71}, {}, Pat::Object(obj_pat)}, Param{{73, 88}, {}, Pat::Rest(rest)}});
  auto* fn = b.make<FnDecl>();
  fn->ident = b.ident(50, "f");
  fn->function = f;

  // export default class extends B { constructor(private p) {} @d m() { return <a x={...}>t</a> } }
  auto* prop_param = b.make<TsParamProp>();
  prop_param->span = {170, 179};
  prop_param->accessibility = Opt<Accessibility>::some(Accessibility::Private);
  prop_param->param = TsParamPropParam::Ident(b.binding(178, "p"));
  auto* ctor = b.make<Constructor>();
  ctor->span = {158, 183};
  ctor->key = PropName::Ident(b.ident_name(158, "constructor"));
  ctor->params = b.list<ParamOrTsParamProp>({ParamOrTsParamProp::TsParamProp(prop_param)});
  ctor->body = b.block({181, 183});
  auto* arg = b.make<ExprOrSpread>();
  arg->spread = Opt<Span>::some({200, 203});
  arg->expr = b.id_expr(203, "z");
  auto* callee = b.make<Expr>();
  *callee = b.id_expr(198, "g");
  auto* call = b.make<CallExpr>();
  call->span = {198, 205};
  // A mark other than the default #0, so that a copy which reset marks would render differently.
  call->ctxt = {2};
  call->callee = Callee::Expr(callee);
  call->args = b.list<ExprOrSpread>({*arg});
  auto* container = b.make<JSXExprContainer>();
  container->span = {197, 206};
  auto* call_expr = b.make<Expr>();
  *call_expr = Expr::Call(call);
  container->expr = JSXExpr::Expr(call_expr);
  auto* attr = b.make<JSXAttr>();
  attr->span = {195, 206};
  attr->name = JSXAttrName::Ident(b.ident_name(195, "x"));
  attr->value = JSXAttrValue::JSXExprContainer(container);
  auto* opening = b.make<JSXOpeningElement>();
  opening->name = JSXElementName::Ident(b.ident_box(194, "a"));
  opening->span = {193, 207};
  opening->attrs = b.list<JSXAttrOrSpread>({JSXAttrOrSpread::JSXAttr(attr)});
  auto* text = b.make<JSXText>();
  text->span = {207, 208};
  text->value = b.atom("t");
  text->raw = b.atom("t");
  auto* closing = b.make<JSXClosingElement>();
  closing->span = {208, 212};
  closing->name = JSXElementName::Ident(b.ident_box(210, "a"));
  auto* element = b.make<JSXElement>();
  element->span = {193, 212};
  element->opening = opening;
  element->children = b.list<JSXElementChild>({JSXElementChild::JSXText(text)});
  element->closing = closing;
  auto* ret = b.make<ReturnStmt>();
  ret->span = {186, 213};
  ret->arg = Expr::JSXElement(element);
  Function* m = b.function({187, 215}, b.block({190, 215}, {Stmt::Return(ret)}));
  // The decorator belongs to the Function, not to the ClassMethod that holds it, so it is reached
  // through the function's fields.
  m->decorators = b.list<Decorator>({Decorator{{184, 186}, b.id_expr(185, "d")}});
  auto* method = b.make<ClassMethod>();
  method->span = {184, 215};
  method->key = PropName::Ident(b.ident_name(187, "m"));
  method->function = m;
  auto* cls = b.make<Class>();
  cls->span = {151, 217};
  cls->super_class = b.id_expr(165, "B");
  cls->body = b.list<ClassMember>({ClassMember::Constructor(ctor), ClassMember::Method(method)});
  auto* class_expr = b.make<ClassExpr>();
  class_expr->class_ = cls;
  auto* export_default = b.make<ExportDefaultDecl>();
  export_default->span = {136, 217};
  export_default->decl = DefaultDecl::Class(class_expr);

  auto* import_item = b.make<ModuleDecl>();
  *import_item = ModuleDecl::Import(import);
  auto* export_item = b.make<ModuleDecl>();
  *export_item = ModuleDecl::ExportDefaultDecl(export_default);
  auto* module = b.make<Module>();
  module->span = {1, 217};
  module->body = b.list<ModuleItem>({ModuleItem::ModuleDecl(import_item),
                                     ModuleItem::Stmt(stmt_box(Stmt::Decl(decl_box(Decl::Fn(fn))))),
                                     ModuleItem::ModuleDecl(export_item)});
  module->shebang = b.raw("node");
  return Program::Module(module);
}

TEST(JsDeepCopy, ACopySharesNothingWithItsOriginal) {
  JsBuilder b;
  Program original = sample_program(b);
  // The rendering is a string detached from the tree, so it stays a valid reference after the tree
  // is overwritten.
  const std::string before = render_debug(original);
  Program copy = deep_copy(b.arena, original);
  EXPECT_EQ(render_debug(copy), before);

  scribble_all(original);
  std::string scribbled = render_debug(original);
  // Guards the test itself: if scribbling had changed nothing, the comparison with the copy
  // further down would pass without proving anything.
  ASSERT_NE(scribbled, before);
  // Every span of the original was reached: no other "lo..hi" is left.
  for (size_t p = scribbled.find("999999..999999"); p != std::string::npos;
       p = scribbled.find("999999..999999", p)) {
    // The pattern is 6 + 2 + 6 = 14 characters long. After the erase the following text moves to
    // p, so the next search starts at p again.
    scribbled.erase(p, 14);
  }
  EXPECT_EQ(scribbled.find(".."), std::string::npos) << scribbled;
  EXPECT_EQ(render_debug(copy), before);

  // And the other way round: the original (rebuilt) is unaffected by changes to a copy.
  JsBuilder b2;
  // The first tree has been overwritten, so a second one is built. It can be compared with the
  // same string because sample_program uses fixed values and the rendering contains no addresses.
  Program second = sample_program(b2);
  Program second_copy = deep_copy(b2.arena, second);
  scribble_all(second_copy);
  EXPECT_EQ(render_debug(second), before);
}

TEST(JsDeepCopy, HolesStayAbsentAndAtomsAreShared) {
  JsBuilder b;
  auto* arr = b.make<ArrayPat>();
  arr->span = {0, 30};
  // Holes at both ends check that the copy keeps the length of 3 and the positions, not merely the
  // element that is present.
  arr->elems = b.list<Pat>({Pat{}, b.id_pat(3, "a_long_identifier"), Pat{}});
  Pat copy = deep_copy(b.arena, Pat::Array(arr));
  const ArrayPat* copied = copy.as_Array();
  ASSERT_NE(copied, arr);
  ASSERT_EQ(copied->elems.size, 3u);
  EXPECT_NE(copied->elems.data, arr->elems.data);
  EXPECT_TRUE(copied->elems[0].is_none());
  EXPECT_TRUE(copied->elems[2].is_none());
  const BindingIdent* name = copied->elems[1].as_Ident();
  ASSERT_NE(name, nullptr);
  EXPECT_NE(name, arr->elems[1].as_Ident());
  // The long name is not inline: the copy refers to the same interned entry.
  Atom sym = arr->elems[1].as_Ident()->id.sym;
  // Equal bits show a shared table entry only if the name is too long to be stored inline, so a
  // shorter name here would weaken the check.
  ASSERT_FALSE(sym.is_inline());
  EXPECT_EQ(name->id.sym.bits(), sym.bits());
}

TEST(JsDeepCopy, ABigIntCopyOwnsItsDigits) {
  JsBuilder b;
  // The digits are copied into the arena because the memset below writes over them; a string
  // literal must not be written to.
  std::string_view digits = b.arena.copy("ff");
  auto* big = b.make<BigInt>();
  big->span = {0, 5};
  big->value = BigIntValue{digits.data(), 2, 16, false};
  big->raw = b.raw("0xffn");
  auto* lit = b.make<Lit>();
  *lit = Lit::BigInt(big);
  Expr copy = deep_copy(b.arena, Expr::Lit(lit));
  const BigInt* copied = copy.as_Lit()->as_BigInt();
  ASSERT_NE(copied, big);
  EXPECT_NE(copied->value.digits, big->value.digits);
  // The original's digits become "00", which reads as 0. The copy still has "ff", 15 * 16 + 15 =
  // 255, so it must own its bytes.
  std::memset(const_cast<char*>(digits.data()), '0', digits.size());
  EXPECT_EQ(big->value.to_decimal(), "0");
  EXPECT_EQ(copied->value.to_decimal(), "255");
  EXPECT_EQ(copied->value.radix, 16);
}

TEST(JsDeepCopy, CloneDecorators) {
  JsBuilder b;
  auto* member = b.make<MemberExpr>();
  member->span = {1, 4};
  member->obj = b.id_expr(1, "a");
  member->prop = MemberProp::Ident(b.ident_name(3, "b"));
  List<Decorator> decorators = b.list<Decorator>(
      {Decorator{{0, 4}, Expr::Member(member)}, Decorator{{5, 7}, b.id_expr(6, "c")}});
  List<Decorator> copy = clone_decorators(b.arena, decorators);
  ASSERT_EQ(copy.size, 2u);
  // Fresh storage is checked at three levels: the list's array, the member expression, and the
  // object inside that expression.
  EXPECT_NE(copy.data, decorators.data);
  EXPECT_NE(copy[0].expr.ptr, decorators[0].expr.ptr);
  EXPECT_NE(copy[0].expr.as_Member()->obj.ptr, member->obj.ptr);
  std::string before = render_debug(copy[0]) + render_debug(copy[1]);
  EXPECT_EQ(render_debug(decorators[0]) + render_debug(decorators[1]), before);
  // The list is a local variable and not a field of a node, so scribble_all does not fit. The
  // element's description is passed with LIST storage instead.
  scribble(NodeInfo<Decorator>::desc(), Storage::LIST, &decorators);
  EXPECT_EQ(render_debug(copy[0]) + render_debug(copy[1]), before);
  EXPECT_TRUE(clone_decorators(b.arena, List<Decorator>{}).empty());
}

// Nesting through lists and statements, as deep as input allows: [[[...x...]]] and {{{...}}}.
TEST(JsDeepCopy, DeepNestingThroughListsRendersCopiesAndSpans) {
  JsBuilder b;
  // With 100 bytes of stack per level, a recursive walk would need about 20 MB at this depth, so
  // copying and rendering must not use a call frame for each level.
  constexpr int kDepth = 200000;
  Expr e = b.id_expr(kDepth, "x");
  for (int i = 0; i < kDepth; i++) {
    auto* elem = b.make<ExprOrSpread>();
    elem->expr = e;
    auto* arr = b.make<ArrayLit>();
    // The spans grow outwards by one on each side: the innermost array has 199999..200002, and the
    // last one 0..400001, which is the value expected below.
    arr->span = {SourcePos(kDepth - i - 1), SourcePos(kDepth + i + 2)};
    arr->elems = b.list<ExprOrSpread*>({elem});
    e = Expr::Array(arr);
  }
  Expr copy = deep_copy(b.arena, e);
  EXPECT_EQ(expr_span(copy), (Span{0, SourcePos(2 * kDepth + 1)}));
  std::string r = render_expr_debug(copy);
  // Calling rfind with position 0 looks for a match at the very start only, so this is a prefix
  // test that does not search the huge string.
  EXPECT_EQ(r.rfind("Array(ArrayLit { span: 0..400001, elems: [Some(ExprOrSpread { spread: None, "
                    "expr: Array(ArrayLit { span: 1..400000, ",
                    0),
            0u);
  EXPECT_NE(r.find("sym: \"x\""), std::string::npos);

  Stmt s = Stmt::Empty(b.make<EmptyStmt>());
  // The blocks share one span, since only the nesting matters here: a list of statements at each
  // level instead of a list of expressions.
  for (int i = 0; i < kDepth; i++) s = Stmt::Block(b.block({0, 2}, {s}));
  Stmt stmt_copy = deep_copy(b.arena, s);
  std::string rs = render_stmt_debug(stmt_copy);
  EXPECT_EQ(rs.rfind("Block(BlockStmt { span: 0..2, ctxt: #0, stmts: [Block(", 0), 0u);
  // Only the lengths are compared, so a failure prints two numbers instead of two huge strings.
  EXPECT_EQ(rs.size(), render_stmt_debug(s).size());
}

}  // namespace
}  // namespace quern
