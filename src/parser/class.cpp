// Classes: declarations, expressions and default exports, names, heritage clauses and the body.

#include "parser/parser.h"

namespace quern {

namespace {

// TypeScript reserves these names for types: `class string {}` is an error.
bool is_reserved_type_name(Atom name) {
  // The match is exact and case-sensitive, so `string` is rejected as a class name while `String`
  // passes.
  static constexpr std::string_view kNames[] = {"any",    "null",    "void",    "never",
                                                "string", "number",  "object",  "bigint",
                                                "symbol", "unknown", "boolean", "intrinsic"};
  std::string_view text = name.view();
  for (std::string_view n : kNames) {
    if (text == n) return true;
  }
  return false;
}

}  // namespace

// ---- Wrappers ----------------------------------------------------------------------------------

void Parser::report_abstract_members(const Class& cls) {
  // Runs only after parse_class has returned, because the body is parsed without knowing whether
  // `abstract` stood before `class`. Abstract getters and setters are caught by the first branch,
  // since finish_class_method stores them as ClassMethod too.
  for (const ClassMember& m : cls.body) {
    // class A { abstract m(): void; } outside an abstract class
    if (const ClassMethod* method = m.as_Method(); method != nullptr && method->is_abstract) {
      emit_error(method->span, SyntaxErrorKind::TS1244);
    } else if (const ClassProp* prop = m.as_ClassProp(); prop != nullptr && prop->is_abstract) {
      emit_error(prop->span, SyntaxErrorKind::TS1244);
    }
  }
}

Result<Decl> Parser::parse_class_decl(SourcePos start, Decorators decorators, bool is_abstract) {
  NamedClass nc;
  {
    // The scope opens before the name is read, so the name and the heritage clauses are parsed as
    // strict code along with the body. It closes before the checks below, which need no parser
    // context.
    CtxScope scope = ctx_scope(ctx::InClassBody | ctx::Strict);
    nc = QN_TRY(parse_class(start, decorators, true));
  }
  if (is_abstract) {
    // parse_class builds each Class with is_abstract false, so the wrapper that saw the modifier
    // has to set it. A class without the modifier has its abstract members reported instead.
    nc.class_->is_abstract = true;
  } else {
    report_abstract_members(*nc.class_);
  }
  // A missing name comes back as a null ident. It must be caught here because the declaration node
  // copies the name out through the pointer.
  if (nc.ident == nullptr) return fail_here(SyntaxErrorKind::ExpectedIdent);
  return Decl::Class(alloc(ClassDecl{.ident = *nc.ident, .declare = false, .class_ = nc.class_}));
}

Result<Expr> Parser::parse_class_expr(SourcePos start, Decorators decorators) {
  NamedClass nc;
  {
    CtxScope scope = ctx_scope(ctx::InClassBody | ctx::Strict);
    nc = QN_TRY(parse_class(start, decorators, false));
  }
  // A class expression takes no `abstract` modifier on this path, so its abstract members are
  // reported unconditionally. The name may be absent, and ident then stays null in the node.
  report_abstract_members(*nc.class_);
  return Expr::Class(alloc(ClassExpr{.ident = nc.ident, .class_ = nc.class_}));
}

// Two positions are needed because the spans differ: the export node begins at export_start, the
// class inside it at class_start. The name is optional, so `export default class {}` is accepted,
// and the class is stored as a ClassExpr either way.
Result<ExportDefaultDecl*> Parser::parse_class_in_strict_ctx(SourcePos export_start,
                                                             SourcePos class_start,
                                                             Decorators decorators,
                                                             bool is_abstract) {
  NamedClass nc;
  {
    CtxScope scope = ctx_scope(ctx::InClassBody | ctx::Strict);
    nc = QN_TRY(parse_class(class_start, decorators, false));
  }
  if (is_abstract) {
    nc.class_->is_abstract = true;
  } else {
    report_abstract_members(*nc.class_);
  }
  ClassExpr* ce = alloc(ClassExpr{.ident = nc.ident, .class_ = nc.class_});
  return alloc(ExportDefaultDecl{.span = span_from(export_start), .decl = DefaultDecl::Class(ce)});
}

// ---- The class ---------------------------------------------------------------------------------

Result<NamedClass> Parser::parse_class(SourcePos start, Decorators decorators, bool name_required) {
  QN_PARSE_GUARD();
  // Decorators and `abstract` must already be consumed by the caller, which passes the decorators
  // in. The current token has to be `class` itself.
  if (!is(TokenKind::ClassKw)) return fail_expected(TokenKind::ClassKw);
  bump();

  // Strict is set already, so `(class static {})` has no name and fails at `static`.
  std::optional<Ident> name = QN_TRY(parse_fn_name(name_required, true));
  // The name is copied out of the local optional, because the node keeps a pointer that must
  // outlive this call.
  Ident* ident = name ? alloc(*name) : nullptr;
  if (is_ts() && ident != nullptr && is_reserved_type_name(ident->sym)) {
    emit_error(ident->span, SyntaxErrorKind::TS2414);
  }

  TsTypeParamDecl* type_params = nullptr;
  if (is_ts() && is(TokenKind::LAngle)) {
    // class A<in out T, const U>
    CtxScope scope = ctx_scope(ctx::InTypeContext);
    type_params = QN_TRY(parse_type_params(true, true));
  }

  // An empty super_class means there is no extends clause. The late-extends recovery and the
  // choice of body context below both test for that.
  Expr super_class;
  TsTypeParamInstantiation* super_type_params = nullptr;
  if (is(TokenKind::ExtendsKw)) {
    bump();
    SuperClass sc = QN_TRY(parse_super_class());
    super_class = sc.expr;
    super_type_params = sc.type_args;
    // Outside TypeScript the comma is left in place and the check for `{` further down rejects it.
    if (is_ts() && is(TokenKind::Comma)) {
      // class A extends B, C {}: only B is kept
      bump();
      List<TsExprWithTypeArgs> extra = QN_TRY(parse_expr_with_type_args_list());
      for (const TsExprWithTypeArgs& e : extra) emit_error(e.span, SyntaxErrorKind::TS1174);
    }
    // This check applies to JavaScript as well and handles one repeat. With `extends B extends C
    // extends D` in TypeScript, C is dropped here and D reaches the late-extends check below,
    // which reports it and drops it too because B is already set.
    if (is(TokenKind::ExtendsKw)) {
      // class A extends B extends C {}: C is parsed and dropped
      Span second = bump();
      emit_error(second, SyntaxErrorKind::TS1172);
      QN_TRY(parse_super_class());
    }
  }

  List<TsExprWithTypeArgs> implements;
  if (is_ts() && is(TokenKind::ImplementsKw)) {
    bump();
    implements = QN_TRY(parse_expr_with_type_args_list());
  }
  if (is_ts()) {
    // A loop, so each further implements clause is reported at its own keyword and parsing still
    // reaches the body.
    while (is(TokenKind::ImplementsKw)) {
      // class A implements I implements J {}: J is dropped
      Span again = bump();
      emit_error(again, SyntaxErrorKind::TS1175);
      QN_TRY(parse_expr_with_type_args_list());
    }
    if (is(TokenKind::ExtendsKw)) {
      // class A implements I extends B {}
      Span late = bump();
      emit_error(late, SyntaxErrorKind::TS1173);
      SuperClass sc = QN_TRY(parse_super_class());
      if (super_class.is_none()) {
        super_class = sc.expr;
        if (sc.type_args != nullptr) super_type_params = sc.type_args;
      }
    }
  }

  if (!is(TokenKind::LBrace)) return fail_expected(TokenKind::LBrace);
  bump();
  List<ClassMember> body;
  {
    // A class without a superclass has to clear InDerivedClass, or a class nested in a derived
    // class's body would inherit the flag and its `override` members would escape TS4112. This
    // must come after the late-extends recovery, which can still supply a superclass.
    CtxScope scope =
        super_class.is_none() ? ctx_scope(0, ctx::InDerivedClass) : ctx_scope(ctx::InDerivedClass);
    body = QN_TRY(parse_class_body());
  }
  // parse_class_body stops at the closing brace without consuming it. Taking it here, before the
  // node is built, puts the brace inside the class span.
  bump();  // }

  Class* cls = alloc(Class{.span = span_from(start),
                           .ctxt = {},
                           .decorators = decorators,
                           .body = body,
                           .super_class = super_class,
                           .is_abstract = false,
                           .type_params = type_params,
                           .super_type_params = super_type_params,
                           .implements = implements});
  return NamedClass{.ident = ident, .class_ = cls};
}

Result<Parser::SuperClass> Parser::parse_super_class() {
  Expr e = QN_TRY(parse_lhs_expr());
  // class A extends B<T> {}: the expression parser already read B<T> as an instantiation
  if (const TsInstantiation* inst = e.as_TsInstantiation()) {
    // The instantiation is split so that super_class holds plain B and the type arguments go to
    // super_type_params, the same shape as the branch below gives.
    return SuperClass{.expr = inst->expr, .type_args = inst->type_args};
  }
  if (is_ts() && is(TokenKind::LAngle)) {
    TsTypeParamInstantiation* args = QN_TRY(parse_type_args());
    // parse_type_args leaves the closing `>` as the current token, so the caller has to consume
    // it.
    bump();  // >
    return SuperClass{.expr = e, .type_args = args};
  }
  return SuperClass{.expr = e, .type_args = nullptr};
}

namespace {
bool ends_heritage_list(TokenKind k) {
  return k == TokenKind::LBrace || k == TokenKind::ExtendsKw || k == TokenKind::ImplementsKw;
}
}  // namespace

Result<List<TsExprWithTypeArgs>> Parser::parse_expr_with_type_args_list() {
  ListBuilder<TsExprWithTypeArgs> entries(*this);
  for (;;) {
    // implements {}  and  implements I, {}  end the list quietly
    if (ends_heritage_list(current.kind)) break;
    SourcePos start = current.lo;
    IdentName name = QN_TRY(parse_ident_name());
    Expr head = Expr::Ident(alloc(Ident{.span = name.span, .ctxt = {}, .sym = name.sym}));
    Expr e = QN_TRY(parse_subscript_chain(Callee::Expr(box(head)), true, false));
    // The heritage entry may be a name, a member chain such as `a.b`, or either with type
    // arguments. Another form is reported, yet the entry is still added to the list.
    if (e.kind != ExprKind::Member && e.kind != ExprKind::Ident &&
        e.kind != ExprKind::TsInstantiation) {
      // implements a!
      emit_error(span_from(start), SyntaxErrorKind::TS2499);
    }
    TsExprWithTypeArgs entry;
    if (const TsInstantiation* inst = e.as_TsInstantiation()) {
      entry =
          TsExprWithTypeArgs{.span = inst->span, .expr = inst->expr, .type_args = inst->type_args};
    } else if (is(TokenKind::LAngle)) {
      TsTypeParamInstantiation* args = QN_TRY(parse_type_args());
      bump();  // >
      entry = TsExprWithTypeArgs{.span = span_from(start), .expr = e, .type_args = args};
    } else {
      entry = TsExprWithTypeArgs{.span = span_from(start), .expr = e, .type_args = nullptr};
    }
    entries.push(entry);
    if (is(TokenKind::Comma)) {
      bump();
      continue;
    }
    // Without a comma the entry must be the last one. `implements I J {}` fails at J, where a
    // comma was expected.
    if (ends_heritage_list(current.kind)) break;
    return fail_expected(TokenKind::Comma);
  }
  return entries.finish(arena());
}

// ---- The body ----------------------------------------------------------------------------------

Result<List<ClassMember>> Parser::parse_class_body() {
  ListBuilder<ClassMember> members(*this);
  bool seen_constructor = false;
  for (;;) {
    // A property consumes its own terminating semicolon, so only extra ones arrive here. `x = 1;;`
    // yields one property and one Empty member.
    while (is(TokenKind::Semi)) {
      // class A { ; }
      Span semi = bump();
      members.push(ClassMember::Empty(alloc(EmptyStmt{.span = semi})));
    }
    if (is(TokenKind::RBrace)) break;
    ClassMember m;
    {
      // The scope is reopened for each member and covers its key and decorators as well as its
      // body.
      CtxScope scope = ctx_scope(ctx::SuperPropAllowed);
      m = QN_TRY(parse_class_member());
    }
    // Only Constructor nodes count. parse_class_member turns `*constructor() {}` into a method
    // after reporting it, so that never sets the flag. Ambient classes are exempt from the check.
    if (const Constructor* c = m.as_Constructor();
        c != nullptr && c->body != nullptr && !has_ctx(ctx::InAmbient)) {
      // constructor() {} constructor() {}; overloads without a body do not count
      if (seen_constructor) emit_error(c->span, SyntaxErrorKind::DuplicateConstructor);
      seen_constructor = true;
    }
    members.push(m);
  }
  return members.finish(arena());
}

}  // namespace quern
