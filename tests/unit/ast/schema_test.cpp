// The schema machinery: union values, descriptors, the iterative rendering and deep copy.
#include <gtest/gtest.h>

#include "ast/ops.h"

namespace quern {
namespace {

// Builds small expression trees in an arena and compares their debug rendering with exact text,
// then checks that deep copies stand apart from their source. The builder makes identifiers and
// binary expressions from explicit positions, and since it owns the arena and the atom table, it
// must outlive the trees and copies a test takes from it. The last test repeats rendering and
// copying on a very deep tree, where one stack frame per level could exhaust the stack.
struct Builder {
  Arena arena;
  AtomTable atoms{arena};

  Expr ident(SourcePos lo, std::string_view name) {
    auto* id = arena.make<Ident>();
    id->span = {lo, lo + static_cast<SourcePos>(name.size())};
    id->sym = atoms.intern(name);
    return Expr::Ident(id);
  }
  Expr bin(BinaryOp op, Expr left, Expr right, Span span) {
    auto* b = arena.make<BinExpr>();
    b->span = span;
    b->op = op;
    b->left = left;
    b->right = right;
    return Expr::Bin(b);
  }
};

TEST(Schema, RendersAnIdentifierExpression) {
  Builder b;
  EXPECT_EQ(render_expr_debug(b.ident(2, "a")),
            R"(Ident(Ident { span: 2..3, ctxt: #0, sym: "a", optional: false }))");
}

TEST(Schema, RendersOptionalsListsAndEnums) {
  Builder b;
  auto* call = b.arena.make<NewExpr>();
  call->span = {1, 6};
  call->callee = b.ident(5, "X");
  EXPECT_EQ(
      render_expr_debug(Expr::New(call)),
      R"(New(NewExpr { span: 1..6, ctxt: #0, callee: Ident(Ident { span: 5..6, ctxt: #0, sym: "X", optional: false }), args: None, type_args: None }))");
  // Presence is a flag apart from the length: the list is still empty here, yet the text changes
  // from None to Some([]).
  call->args.present = true;
  EXPECT_NE(render_expr_debug(Expr::New(call)).find("args: Some([])"), std::string::npos);

  auto* arr = b.arena.make<ArrayLit>();
  arr->span = {0, 5};
  arr->elems.data = b.arena.alloc_array<ExprOrSpread*>(2);
  arr->elems.size = 2;
  // A null entry is a hole and renders as None, where a present element is wrapped in Some(...).
  arr->elems[0] = nullptr;
  auto* elem = b.arena.make<ExprOrSpread>();
  elem->spread = Opt<Span>::some({1, 4});
  elem->expr = b.ident(4, "x");
  arr->elems[1] = elem;
  EXPECT_EQ(
      render_expr_debug(Expr::Array(arr)),
      R"(Array(ArrayLit { span: 0..5, elems: [None, Some(ExprOrSpread { spread: Some(1..4), expr: Ident(Ident { span: 4..5, ctxt: #0, sym: "x", optional: false }) })] }))");

  EXPECT_STREQ(enum_text(BinaryOp::InstanceOf), "instanceof");
  EXPECT_STREQ(enum_text(ImportPhase::Defer), "Defer");
}

TEST(Schema, KeywordFieldsKeepTheirPrintedNames) {
  Builder b;
  auto* cls = b.arena.make<Class>();
  cls->span = {1, 9};
  auto* expr = b.arena.make<ClassExpr>();
  expr->class_ = cls;
  std::string r = render_expr_debug(Expr::Class(expr));
  // rfind with start 0 can match only at the front, so this is a prefix test.
  EXPECT_EQ(r.rfind("Class(ClassExpr { ident: None, class: Class { span: 1..9", 0), 0u) << r;
}

TEST(Schema, DeepCopyIsIndependent) {
  Builder b;
  Expr e = b.bin(BinaryOp::Add, b.ident(1, "left_operand"), b.ident(16, "r"), {1, 17});
  Expr copy = deep_copy(b.arena, e);
  std::string before = render_expr_debug(e);
  EXPECT_EQ(render_expr_debug(copy), before);
  EXPECT_NE(copy.ptr, e.ptr);
  EXPECT_NE(copy.as_Bin()->left.ptr, e.as_Bin()->left.ptr);
  // Renames a child of the original after the copy is made; a shared child would carry the new
  // name into the copy.
  e.as_Bin()->left.as_Ident()->sym = b.atoms.intern("changed");
  EXPECT_EQ(render_expr_debug(copy), before);
}

TEST(Schema, MillionDeepChainsRenderAndCopy) {
  // a+a+a+...: built by a loop, as the parser builds it, left-deep.
  Builder b;
  constexpr int kDepth = 1000000;
  Expr e = b.ident(1, "a");
  for (int i = 0; i < kDepth; i++) e = b.bin(BinaryOp::Add, e, b.ident(1, "a"), {1, 2});
  Expr copy = deep_copy(b.arena, e);
  std::string r = render_expr_debug(copy);
  EXPECT_EQ(r.rfind("Bin(BinExpr { span: 1..2, op: \"+\", left: Bin(", 0), 0u);
  size_t count = 0;
  // The variant prints as "Bin(", so the struct name turns up once per node.
  for (size_t p = r.find("BinExpr"); p != std::string::npos; p = r.find("BinExpr", p + 1)) count++;
  EXPECT_EQ(count, size_t(kDepth));
}

}  // namespace
}  // namespace quern
