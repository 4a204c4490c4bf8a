// Decorator lists: `@expression` items before classes, members, parameters, statements and
// module items, and where they may stand before `export`.

#include "parser/parser.h"

namespace quern {

Result<Decorators> Parser::parse_decorators(bool export_allowed) {
  // Without the option an `@` is left for the caller to refuse.
  if (!has_syntax(syntax::Decorators)) return Decorators{};
  SourcePos start = current.lo;
  ListBuilder<Decorator> list(*this);
  while (is(TokenKind::At)) {
    Decorator d = QN_TRY(parse_decorator());
    list.push(d);
  }
  if (list.empty()) return Decorators{};
  // Class bodies and function bodies refuse a following `export` by their own rules.
  if (is(TokenKind::ExportKw) && !has_ctx(ctx::InClassBody) && !has_ctx(ctx::InFunctionBody)) {
    if (!export_allowed) {
      // export @dec export class C {}
      return fail_at(current.span(), SyntaxErrorKind::ExportNotAllowed);
    }
    if (!has_syntax(syntax::ExportAfterDecorators)) {
      // @dec export class C {}
      return fail_at(span_from(start), SyntaxErrorKind::DecoratorOnExport);
    }
  }
  return list.finish(arena());
}

Result<Decorator> Parser::parse_decorator() {
  SourcePos start = current.lo;
  bump();
  Expr expr;
  if (is(TokenKind::LParen)) {
    // @(a[0]): any expression; the parentheses leave no node.
    bump();
    expr = QN_TRY(parse_expr());
    if (!is(TokenKind::RParen)) return fail_expected(TokenKind::RParen);
    bump();
  } else {
    // @a.b.c, @a.b(c), @a(b)(c); a `[` ends the decorator: @a [0] is `a` before `[0]`.
    Ident id = QN_TRY(parse_ident(/*await_allowed=*/false));
    Expr callee = Expr::Ident(alloc(id));
    expr = QN_TRY(parse_subscript_chain(Callee::Expr(box(callee)), /*no_call=*/false,
                                        /*no_computed_member=*/true));
  }
  TsTypeParamInstantiation* type_args = nullptr;
  if (is_ts() && is(TokenKind::LAngle)) {
    // @a<T>()
    type_args = QN_TRY(parse_type_args());
    QN_TRY(expect_token(TokenKind::RAngle));
  }
  if (type_args != nullptr || is(TokenKind::LParen)) {
    List<ExprOrSpread> args;
    {
      CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
      args = QN_TRY(parse_call_args());
    }
    Span span{expr_span(expr).lo, prev_span.hi};
    expr = Expr::Call(call_node(CallExpr{.span = span,
                                     .ctxt = {},
                                     .callee = Callee::Expr(box(expr)),
                                     .args = args,
                                     .type_args = type_args}));
  }
  return Decorator{.span = span_from(start), .expr = expr};
}

}  // namespace quern
