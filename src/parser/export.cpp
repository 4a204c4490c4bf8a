// Export declarations: exported declarations, default exports, re-exports and export lists, and
// the TypeScript forms `export =`, `export as namespace` and `export import`.

#include "parser/parser.h"

namespace quern {

namespace {

bool is_text(Atom a, std::string_view text) { return a.view() == text; }

// The tokens after `let` that make it a declaration: let x, let [a], let { a }, let await, ...
bool begins_let_binding(TokenKind k) {
  switch (k) {
    case TokenKind::Identifier:
    case TokenKind::AwaitKw:
    case TokenKind::LetKw:
    case TokenKind::YieldKw:
    case TokenKind::LBrace:
    case TokenKind::LBracket:
      return true;
    default:
      return is_contextual_word_kind(k);
  }
}

}  // namespace

Result<ModuleDecl> Parser::parse_export(Decorators decorators) {
  // Inside a namespace body an export is an item of that body and leaves the mode alone.
  if (has_ctx(ctx::TopLevel)) begin_module_declaration();
  SourcePos start = current.lo;
  bump();
  // `export` as the last token: the Eof error stands where the parse got to.
  if (is(TokenKind::EndOfFile)) return Failure{eof_error(current.lo)};

  auto export_decl = [&](Decl decl) {
    return ModuleDecl::ExportDecl(alloc(ExportDecl{.span = span_from(start), .decl = decl}));
  };

  if (is_ts() && is(TokenKind::DeclareKw)) {
    // export declare const x: number;
    SourcePos declare_start = current.lo;
    bump();
    Decl decl = QN_TRY(parse_declare_decl(declare_start, clone_decorators(arena(), decorators)));
    if (!decl.is_none()) return export_decl(decl);
    // export declare async function f() {}: no ambient declaration starts at the word after
    // `declare`, and the forms below read it as written.
  } else if (is_ts() && is_word()) {
    // export interface I {}; export type T = 1; export enum E {}; export namespace N {};
    // export abstract class C {}. Tried, because `export type { A }` and `export type * from`
    // begin with the same word.
    std::optional<Atom> word = word_token_to_atom(current.kind, &cur_value(), atoms());
    QN_ASSERT(word.has_value(), "a word token without a name");
    Speculation attempt(*this);
    Result<Decl> r =
        parse_ts_word_decl(current.lo, clone_decorators(arena(), decorators), *word, true);
    if (r.ok() && !r.value().is_none()) {
      attempt.commit();
      return export_decl(r.value());
    }
    attempt.rollback();
  }

  if (is_ts()) {
    if (is(TokenKind::Eq)) {
      // export = foo;
      bump();
      Expr expr = QN_TRY(parse_expr());
      QN_TRY(expect_semicolon());
      return ModuleDecl::TsExportAssignment(
          alloc(TsExportAssignment{.span = span_from(start), .expr = expr}));
    }
    if (is(TokenKind::ImportKw)) {
      // export import A = B.C; export import type A = require("m");
      bump();
      bool is_type_only = false;
      if (is(TokenKind::TypeKw) && quern::is_word(peek_kind())) {
        bump();
        is_type_only = true;
      }
      Ident id = ident_of(QN_TRY(parse_ident_name()));
      TsImportEqualsDecl* decl =
          QN_TRY(parse_import_equals_decl(start, id, /*is_export=*/true, is_type_only));
      return ModuleDecl::TsImportEquals(decl);
    }
    if (is(TokenKind::AsKw)) {
      // export as namespace Lib;
      bump();
      if (!is(TokenKind::NamespaceKw)) return fail_expected(TokenKind::NamespaceKw);
      bump();
      Ident id = QN_TRY(parse_ident(/*await_allowed=*/false));
      QN_TRY(expect_semicolon());
      return ModuleDecl::TsNamespaceExport(
          alloc(TsNamespaceExportDecl{.span = span_from(start), .id = id}));
    }
  }

  SourcePos ns_start = current.lo;
  bool type_only = false;
  if (is_ts() && is(TokenKind::TypeKw)) {
    // export type { A }; export type * from "m"
    bump();
    type_only = true;
  } else if (is(TokenKind::DefaultKw)) {
    bump();
    return parse_export_default(start, decorators);
  }

  decorators = QN_TRY(parse_decorators_after_export(decorators));

  if (!type_only) {
    switch (current.kind) {
      case TokenKind::ClassKw: {
        Decl decl = QN_TRY(parse_class_decl(current.lo, decorators, /*is_abstract=*/false));
        return export_decl(decl);
      }
      case TokenKind::AsyncKw: {
        // export async function f() {}; a line break makes `async` no modifier.
        const Token& next = peek_token();
        if (next.kind != TokenKind::FunctionKw || next.had_line_break) break;
        Decl decl = QN_TRY(parse_async_fn_decl(decorators));
        return export_decl(decl);
      }
      case TokenKind::FunctionKw: {
        Decl decl = QN_TRY(parse_fn_decl(decorators, std::nullopt));
        return export_decl(decl);
      }
      case TokenKind::ConstKw:
        if (is_ts() && peek_kind() == TokenKind::EnumKw) {
          // export const enum E {}
          SourcePos const_start = current.lo;
          bump();
          bump();
          TsEnumDecl* decl = QN_TRY(parse_enum_decl(const_start, /*is_const=*/true));
          return export_decl(Decl::TsEnum(decl));
        }
        [[fallthrough]];
      case TokenKind::VarKw: {
        VarDecl* decl = QN_TRY(parse_var_decl(/*for_head=*/false));
        return export_decl(Decl::Var(decl));
      }
      case TokenKind::LetKw: {
        // export let x = 1; but `export let = 1` declares nothing.
        if (!begins_let_binding(peek_kind())) break;
        VarDecl* decl = QN_TRY(parse_var_decl(/*for_head=*/false));
        return export_decl(Decl::Var(decl));
      }
      default:
        break;
    }
  }

  if (is(TokenKind::Star)) {
    if (peek_kind() == TokenKind::AsKw) {
      // export * as ns from "m"; export * as "s" from "m"
      bump();
      bump();
      ModuleExportName name = QN_TRY(parse_module_export_name());
      ExportSpecifier spec = ExportSpecifier::Namespace(
          alloc(ExportNamespaceSpecifier{.span = span_from(ns_start), .name = name}));
      if (!is(TokenKind::FromKw)) return fail_expected(TokenKind::FromKw);
      FromClause from = QN_TRY(parse_from_clause());
      ExportSpecifier* one = alloc(spec);
      return ModuleDecl::ExportNamed(alloc(NamedExport{.span = span_from(start),
                                                       .specifiers = List<ExportSpecifier>{one, 1},
                                                       .src = alloc(from.src),
                                                       .type_only = type_only,
                                                       .with = from.with}));
    }
    // export * from "m"
    bump();
    FromClause from = QN_TRY(parse_from_clause());
    return ModuleDecl::ExportAll(alloc(ExportAll{
        .span = span_from(start), .src = from.src, .type_only = type_only, .with = from.with}));
  }
  if (is(TokenKind::LBrace)) {
    ListBuilder<ExportSpecifier> specifiers(*this);
    return parse_export_list(start, type_only, specifiers);
  }
  if (has_syntax(syntax::ExportNameFrom) && is_word()) {
    // export v from "m"
    Ident name = QN_TRY(parse_ident(/*await_allowed=*/false));
    return parse_export_name_from(start, type_only, name);
  }
  return fail_expected(TokenKind::LBrace);
}

Result<Decorators> Parser::parse_decorators_after_export(Decorators before) {
  if (!is(TokenKind::At)) return before;
  // export @dec class C {}
  SourcePos at = current.lo;
  Decorators after = QN_TRY(parse_decorators(/*export_allowed=*/false));
  if (!before.empty() && !after.empty()) {
    // @a export @b class C {}
    return fail_at(span_from(at), SyntaxErrorKind::TS8038);
  }
  return after.empty() ? before : after;
}

Result<ModuleDecl> Parser::parse_export_default(SourcePos start, Decorators decorators) {
  if (has_syntax(syntax::ExportNameFrom)) {
    // export default from "m"; export default, { a } from "m"; export default, * as ns from "m"
    TokenKind next = peek_kind();
    if ((is(TokenKind::FromKw) && next == TokenKind::StrLit) ||
        (is(TokenKind::Comma) && (next == TokenKind::LBrace || next == TokenKind::Star))) {
      Ident name{.span = prev_span,
                 .ctxt = {},
                 .sym = keyword_atom(TokenKind::DefaultKw),
                 .optional = false};
      return parse_export_name_from(start, /*type_only=*/false, name);
    }
  }

  decorators = QN_TRY(parse_decorators_after_export(decorators));

  auto default_decl = [&](DefaultDecl decl) {
    return ModuleDecl::ExportDefaultDecl(
        alloc(ExportDefaultDecl{.span = span_from(start), .decl = decl}));
  };
  auto default_fn = [&](std::optional<SourcePos> async_start) -> Result<ModuleDecl> {
    NamedFunction fn = QN_TRY(parse_fn(async_start, decorators, /*is_expression=*/false,
                                       /*name_required=*/false));
    return default_decl(DefaultDecl::Fn(alloc(FnExpr{.ident = fn.ident, .function = fn.function})));
  };

  if (is_ts() && is(TokenKind::AbstractKw)) {
    const Token& next = peek_token();
    if (next.kind == TokenKind::ClassKw && !next.had_line_break) {
      // export default abstract class A {}
      SourcePos class_start = current.lo;
      bump();
      ExportDefaultDecl* decl =
          QN_TRY(parse_class_in_strict_ctx(start, class_start, decorators, /*is_abstract=*/true));
      return ModuleDecl::ExportDefaultDecl(decl);
    }
    if (next.kind == TokenKind::InterfaceKw) {
      // export default abstract interface I {}: no interface is abstract.
      emit_error(current.span(), SyntaxErrorKind::TS1242);
      bump();
    }
  }
  if (is_ts() && is(TokenKind::InterfaceKw)) {
    // export default interface I {}
    SourcePos interface_start = current.lo;
    bump();
    TsInterfaceDecl* decl = QN_TRY(parse_interface_decl(interface_start));
    return default_decl(DefaultDecl::TsInterfaceDecl(decl));
  }
  if (is(TokenKind::ClassKw)) {
    // export default class {}
    ExportDefaultDecl* decl =
        QN_TRY(parse_class_in_strict_ctx(start, current.lo, decorators, /*is_abstract=*/false));
    return ModuleDecl::ExportDefaultDecl(decl);
  }
  if (is(TokenKind::AsyncKw)) {
    // export default async function () {}; with a line break after `async` it is an expression.
    const Token& next = peek_token();
    if (next.kind == TokenKind::FunctionKw && !next.had_line_break) {
      SourcePos async_start = current.lo;
      bump();
      return default_fn(async_start);
    }
  }
  if (is(TokenKind::FunctionKw)) return default_fn(std::nullopt);

  // export default a; export default <div />;
  Expr expr;
  {
    CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
    std::optional<Expr> tried;
    if (is_ts() && is(TokenKind::JSXTagStart)) tried = try_parse_assignment_expr();
    if (tried) {
      expr = *tried;
    } else {
      expr = QN_TRY(parse_assignment_expr());
    }
  }
  QN_TRY(expect_semicolon());
  return ModuleDecl::ExportDefaultExpr(
      alloc(ExportDefaultExpr{.span = span_from(start), .expr = expr}));
}

Result<ModuleDecl> Parser::parse_export_name_from(SourcePos start, bool type_only, Ident name) {
  ListBuilder<ExportSpecifier> specifiers(*this);
  specifiers.push(ExportSpecifier::Default(alloc(ExportDefaultSpecifier{.exported = name})));
  if (is(TokenKind::Comma) && peek_kind() == TokenKind::Star) {
    // export v, * as ns from "m"
    bump();
    SourcePos star = current.lo;
    bump();
    if (!is(TokenKind::AsKw)) return fail_expected(TokenKind::AsKw);
    bump();
    ModuleExportName ns = QN_TRY(parse_module_export_name());
    specifiers.push(ExportSpecifier::Namespace(
        alloc(ExportNamespaceSpecifier{.span = span_from(star), .name = ns})));
  }
  if (is(TokenKind::FromKw)) {
    List<ExportSpecifier> list = specifiers.finish(arena());
    FromClause from = QN_TRY(parse_from_clause());
    return ModuleDecl::ExportNamed(alloc(NamedExport{.span = span_from(start),
                                                     .specifiers = list,
                                                     .src = alloc(from.src),
                                                     .type_only = type_only,
                                                     .with = from.with}));
  }
  // export v, { a } from "m"
  if (!is(TokenKind::Comma)) return fail_expected(TokenKind::Comma);
  bump();
  if (!is(TokenKind::LBrace)) return fail_expected(TokenKind::LBrace);
  return parse_export_list(start, type_only, specifiers);
}

Result<ModuleDecl> Parser::parse_export_list(SourcePos start, bool type_only,
                                             ListBuilder<ExportSpecifier>& specifiers) {
  // { a as b, c, }
  bump();
  while (!is(TokenKind::RBrace)) {
    ExportNamedSpecifier* spec = QN_TRY(parse_export_specifier(type_only));
    specifiers.push(ExportSpecifier::Named(spec));
    if (is(TokenKind::RBrace)) break;
    if (!is(TokenKind::Comma)) return fail_expected(TokenKind::Comma);
    bump();
  }
  bump();
  List<ExportSpecifier> list = specifiers.finish(arena());
  if (is(TokenKind::FromKw)) {
    // export { default } from "m"
    FromClause from = QN_TRY(parse_from_clause());
    return ModuleDecl::ExportNamed(alloc(NamedExport{.span = span_from(start),
                                                     .specifiers = list,
                                                     .src = alloc(from.src),
                                                     .type_only = type_only,
                                                     .with = from.with}));
  }
  check_local_export_list(list);
  // export { a } foo -- no statement end is required after a local list.
  eat(TokenKind::Semi);
  return ModuleDecl::ExportNamed(alloc(NamedExport{.span = span_from(start),
                                                   .specifiers = list,
                                                   .src = nullptr,
                                                   .type_only = type_only,
                                                   .with = nullptr}));
}

void Parser::check_local_export_list(List<ExportSpecifier> specifiers) {
  auto expect_from = [&](Span span, Atom name) {
    emit_error(span, SyntaxError::with_atom(SyntaxErrorKind::ExportExpectFrom, name));
  };
  for (const ExportSpecifier& spec : specifiers) {
    if (ExportNamedSpecifier* named = spec.as_Named()) {
      if (Str* str = named->orig.as_Str()) {
        // export { "a" as b }: a string names no local binding.
        emit_error(str->span, SyntaxErrorKind::ExportBindingIsString);
      } else if (Ident* id = named->orig.as_Ident(); id != nullptr && is_reserved_word(id->sym)) {
        // export { default }; export { if as x }
        expect_from(id->span, id->sym);
      }
    } else if (ExportDefaultSpecifier* def = spec.as_Default()) {
      expect_from(def->exported.span, def->exported.sym);
    } else if (ExportNamespaceSpecifier* ns = spec.as_Namespace()) {
      Atom name = ns->name.as_Ident() ? ns->name.as_Ident()->sym : ns->name.as_Str()->value.atom;
      expect_from(ns->span, name);
    }
  }
}

Result<ExportNamedSpecifier*> Parser::parse_export_specifier(bool type_only) {
  auto named = [&](Span span, ModuleExportName orig, ModuleExportName exported, bool is_type_only) {
    return alloc(ExportNamedSpecifier{
        .span = span, .orig = orig, .exported = exported, .is_type_only = is_type_only});
  };
  auto name_of = [&](IdentName n) { return ModuleExportName::Ident(alloc(ident_of(n))); };

  SourcePos start = current.lo;
  ModuleExportName orig = QN_TRY(parse_module_export_name());
  bool is_type_only = false;
  if (Ident* type_word = orig.as_Ident();
      is_ts() && type_word != nullptr && is_text(type_word->sym, "type") && is_word()) {
    Span type_span = type_word->span;
    IdentName next = QN_TRY(parse_ident_name());
    if (is_text(next.sym, "as")) {
      if (!is_word()) {
        // { type as }: the name `as`, exported as a type.
        if (type_only) emit_error(type_span, SyntaxErrorKind::TS2207);
        return named(span_from(start), name_of(next), ModuleExportName{}, true);
      }
      IdentName second = QN_TRY(parse_ident_name());
      if (is_text(second.sym, "as")) {
        if (is_word()) {
          // { type as as x }: `as` exported as x, as a type.
          IdentName third = QN_TRY(parse_ident_name());
          if (type_only) emit_error(type_span, SyntaxErrorKind::TS2207);
          return named(Span{start, type_span.hi}, name_of(next), name_of(third), true);
        }
        // { type as as }: `type` exported as `as`.
        return named(Span{start, type_span.hi}, orig, name_of(second), false);
      }
      // { type as x }: `type` exported as x.
      return named(Span{start, type_span.hi}, orig, name_of(second), false);
    }
    // { type A }: the modifier is redundant inside `export type`.
    if (type_only) emit_error(type_span, SyntaxErrorKind::TS2207);
    orig = name_of(next);
    is_type_only = true;
  }
  if (is(TokenKind::AsKw)) {
    // { a as b }; { a as "b" }
    bump();
    ModuleExportName exported = QN_TRY(parse_module_export_name());
    return named(span_from(start), orig, exported, is_type_only);
  }
  return named(span_from(start), orig, ModuleExportName{}, is_type_only);
}

}  // namespace quern
