// TypeScript declarations that name a type-level entity: enums (also `const enum`), interfaces
// and type aliases. Each parser starts at the declared name, its keyword consumed by the caller.

#include <string>

#include "common/debug_fmt.h"
#include "parser/parser.h"

namespace quern {

namespace {

using K = TokenKind;

// interface string {} and the like: the names of the built-in types.
bool is_reserved_interface_name(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "any",    "null",   "void",   "never",   "string",  "number",
      "object", "bigint", "symbol", "unknown", "boolean", "intrinsic",
  };
  for (std::string_view n : kNames) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace

Str Parser::take_ts_str() {
  StrToken t = take_str_token();
  return Str{.span = prev_span, .value = t.value, .raw = Opt<Atom>::some(t.raw)};
}

// ---- Enums -------------------------------------------------------------------------------------

Result<TsEnumDecl*> Parser::parse_enum_decl(SourcePos start, bool is_const) {
  IdentName name = QN_TRY(parse_ident_name());
  if (!is(K::LBrace)) return fail_expected(K::LBrace);
  bump();
  ListBuilder<TsEnumMember> members(*this);
  if (!is(K::RBrace)) {
    for (;;) {
      TsEnumMember member = QN_TRY(parse_enum_member());
      members.push(member);
      if (is(K::Comma)) {
        // enum E { A, } allows the trailing comma
        bump();
        if (is(K::RBrace)) break;
        continue;
      }
      if (is(K::RBrace)) break;
      // enum E { A = 1 B } goes on with B as the next member
      record_error(make_error(current.span(), SyntaxError::expected(",", current_token_text())));
    }
  }
  bump();  // }
  return alloc(
      TsEnumDecl{.span = span_from(start),
                 .declare = false,
                 .is_const = is_const,
                 .id = Ident{.span = name.span, .ctxt = {}, .sym = name.sym, .optional = false},
                 .members = members.finish(arena())});
}

Result<TsEnumMember> Parser::parse_enum_member() {
  SourcePos start = current.lo;
  TsEnumMemberId id;
  switch (current.kind) {
    case K::StrLit:
      // "a" = 1
      id = TsEnumMemberId::Str(alloc(take_ts_str()));
      break;
    case K::NumLit: {
      // 1 = 2 is an error, but the member is named by the number's value: 0x10 names "16"
      NumToken num = take_num_token();
      Span span = prev_span;
      emit_error(span, SyntaxErrorKind::TS2452);
      std::string text;
      display_f64(num.value, text);
      std::string raw;
      raw.reserve(num.raw.size() + 2);
      raw += '"';
      raw += num.raw.view();
      raw += '"';
      id = TsEnumMemberId::Str(alloc(Str{.span = span,
                                         .value = intern_thread_literal(text, atoms()),
                                         .raw = Opt<Atom>::some(atoms().intern(raw))}));
      break;
    }
    case K::LBracket: {
      // ["a"] and [`a`] name the member; [x] cannot
      bump();
      Expr e = QN_TRY(parse_expr());
      bump();  // ]
      Span whole = span_from(start);
      const Lit* lit = e.as_Lit();
      const Tpl* tpl = e.as_Tpl();
      if (lit != nullptr && lit->as_Str() != nullptr) {
        id = TsEnumMemberId::Str(lit->as_Str());
      } else if (tpl != nullptr && tpl->exprs.empty() && tpl->quasis.size == 1) {
        const TplElement& chunk = tpl->quasis[0];
        id = TsEnumMemberId::Str(
            alloc(Str{.span = chunk.span, .value = chunk.cooked.value, .raw = Opt<Atom>{}}));
      } else {
        emit_error(whole, SyntaxErrorKind::TS1164);
        id = TsEnumMemberId::Ident(
            alloc(Ident{.span = whole, .ctxt = {}, .sym = Atom(), .optional = false}));
      }
      break;
    }
    case K::LexingError:
      return Failure{take_lexing_error()};
    default: {
      IdentName name = QN_TRY(parse_ident_name());
      id = TsEnumMemberId::Ident(
          alloc(Ident{.span = name.span, .ctxt = {}, .sym = name.sym, .optional = false}));
      break;
    }
  }
  Expr init;
  if (is(K::Eq)) {
    bump();
    init = QN_TRY(parse_assignment_expr());
  } else if (!is(K::Comma) && !is(K::RBrace)) {
    // enum E { A B, C }: B is skipped, and the token after it serves as the separator
    emit_error(current.lo, current.lo, SyntaxError(SyntaxErrorKind::TS1005));
    Span skipped = bump();
    current.kind = K::Comma;
    current.lo = skipped.lo;
    current.hi = skipped.hi;
  }
  return TsEnumMember{.span = span_from(start), .id = id, .init = init};
}

// ---- Interfaces --------------------------------------------------------------------------------

Result<TsInterfaceDecl*> Parser::parse_interface_decl(SourcePos start) {
  IdentName name = QN_TRY(parse_ident_name());
  if (is_reserved_interface_name(name.sym.view())) emit_error(name.span, SyntaxErrorKind::TS2427);
  TsTypeParamDecl* type_params = nullptr;
  if (is(K::LAngle)) {
    // interface I<in out T> {}
    CtxScope scope = ctx_scope(ctx::InTypeContext);
    type_params = QN_TRY(parse_type_params(true, false));
  }
  List<TsExprWithTypeArgs> extends;
  if (is(K::ExtendsKw)) {
    bump();
    extends = QN_TRY(parse_expr_with_type_args_list());
    if (is(K::ExtendsKw)) {
      // interface I extends A extends B {}: the second clause is skipped
      emit_error(current.span(), SyntaxErrorKind::TS1172);
      while (!is(K::LBrace) && !is(K::EndOfFile)) bump();
    }
  }
  SourcePos body_start = current.lo;
  List<TsTypeElement> members;
  {
    CtxScope scope = ctx_scope(ctx::InTypeContext);
    members = QN_TRY(parse_type_members());
  }
  TsInterfaceBody* body = alloc(TsInterfaceBody{.span = span_from(body_start), .body = members});
  return alloc(TsInterfaceDecl{
      .span = span_from(start),
      .id = Ident{.span = name.span, .ctxt = {}, .sym = name.sym, .optional = false},
      .declare = false,
      .type_params = type_params,
      .extends = extends,
      .body = body});
}

// ---- Type aliases ------------------------------------------------------------------------------

Result<TsTypeAliasDecl*> Parser::parse_type_alias_decl(SourcePos start) {
  IdentName name = QN_TRY(parse_ident_name());
  TsTypeParamDecl* type_params = nullptr;
  if (is(K::LAngle)) {
    // type T<in out U> = U
    CtxScope scope = ctx_scope(ctx::InTypeContext);
    type_params = QN_TRY(parse_type_params(true, false));
  }
  TsType type;
  {
    CtxScope scope = ctx_scope(ctx::InTypeContext);
    type = QN_TRY(parse_type_after_token(K::Eq, "="));
  }
  QN_TRY(expect_semicolon());
  return alloc(TsTypeAliasDecl{
      .span = span_from(start),
      .declare = false,
      .id = Ident{.span = name.span, .ctxt = {}, .sym = name.sym, .optional = false},
      .type_params = type_params,
      .type_ann = type});
}

}  // namespace quern
