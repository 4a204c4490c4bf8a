// Module items that begin with `import` or `export`, import declarations with their specifiers,
// phases and attributes, the `from` clause and names shared with exports, and the TypeScript
// import-equals declarations.

#include "parser/parser.h"

namespace quern {

namespace {

bool is_text(Atom a, std::string_view text) { return a.view() == text; }

}  // namespace

Str Parser::take_str() {
  StrToken t = take_str_token();
  return Str{.span = prev_span, .value = t.value, .raw = Opt<Atom>::some(t.raw)};
}

Result<ModuleItem> Parser::parse_import_or_export(Decorators decorators) {
  // Blocks and function bodies hand import and export to the statement loop; anything else that
  // gets here outside the program body or a namespace body is misplaced.
  if (!has_ctx(ctx::TopLevel | ctx::InNamespaceBody)) {
    return fail_at(current.span(), SyntaxErrorKind::NonTopLevelImportExport);
  }
  if (is(TokenKind::ImportKw)) {
    // @dec import x from "m": the decorators are accepted and dropped.
    return parse_import();
  }
  ModuleDecl decl = QN_TRY(parse_export(decorators));
  return ModuleItem::ModuleDecl(alloc(decl));
}

Result<ModuleItem> Parser::parse_import() {
  SourcePos start = current.lo;
  TokenKind next = peek_kind();
  if (next == TokenKind::Dot || next == TokenKind::LParen) {
    // import.meta.url; import("a").then(f); import.source("a"): expressions, which decide
    // nothing about module mode here.
    Expr expr = QN_TRY(parse_expr());
    eat(TokenKind::Semi);
    Stmt stmt = Stmt::Expr(alloc(ExprStmt{.span = span_from(start), .expr = expr}));
    return ModuleItem::Stmt(alloc(stmt));
  }
  // The names of the import are already read in strict mode: `import let from "m"` fails.
  begin_module_declaration();
  bump();
  return parse_import_decl_after_keyword(start);
}

Result<ModuleItem> Parser::parse_import_decl_after_keyword(SourcePos start) {
  auto import_item = [&](ImportDecl decl) {
    return ModuleItem::ModuleDecl(alloc(ModuleDecl::Import(alloc(decl))));
  };

  if (is(TokenKind::StrLit)) {
    // import "a" -- the statement end is not required: `import "a" foo;` is two items.
    Str src = take_str();
    ObjectLit* with = QN_TRY(parse_import_attributes());
    eat(TokenKind::Semi);
    return import_item(ImportDecl{.span = span_from(start),
                                  .specifiers = {},
                                  .src = src,
                                  .type_only = false,
                                  .with = with,
                                  .phase = ImportPhase::Evaluation});
  }

  bool type_only = false;
  ImportPhase phase = ImportPhase::Evaluation;
  // import x from "m"; import x, { a } from "m"
  std::optional<Ident> default_local;

  if (at_binding_ident()) {
    Ident local = QN_TRY(parse_import_local_ident());
    bool has_default = true;
    if (is_ts() && is_text(local.sym, "type")) {
      if (is(TokenKind::LBrace) || is(TokenKind::Star)) {
        // import type { A } from "m"; import type * as ns from "m"
        type_only = true;
        has_default = false;
      } else if ((at_binding_ident() && !is(TokenKind::FromKw)) ||
                 (is(TokenKind::FromKw) && peek_kind() == TokenKind::FromKw)) {
        // import type T from "m"; import type from from "m"
        type_only = true;
        local = QN_TRY(parse_import_local_ident());
      } else if (is(TokenKind::FromKw) && peek_kind() == TokenKind::Eq) {
        // import type from = require("m")
        type_only = true;
        local = ident_of(QN_TRY(parse_ident_name()));
      }
      // Otherwise `type` is the default binding: import type from "m"; import type, { a } ...
    }
    if (has_default) {
      if (is_ts() && is(TokenKind::Eq)) {
        // import x = require("m"); import type A = B.C
        TsImportEqualsDecl* decl =
            QN_TRY(parse_import_equals_decl(start, local, /*is_export=*/false, type_only));
        return ModuleItem::ModuleDecl(alloc(ModuleDecl::TsImportEquals(decl)));
      }
      bool is_source = is_text(local.sym, "source");
      if (is_source || is_text(local.sym, "defer")) {
        ImportPhase candidate = is_source ? ImportPhase::Source : ImportPhase::Defer;
        if (is(TokenKind::LBrace) || is(TokenKind::Star)) {
          // import defer * as ns from "m"; import source { a } (refused below)
          phase = candidate;
          has_default = false;
        } else if ((at_binding_ident() && !is(TokenKind::FromKw)) ||
                   peek_kind() == TokenKind::FromKw) {
          if (is_source) {
            // import source x from "m"
            phase = ImportPhase::Source;
            local = QN_TRY(parse_import_local_ident());
          } else {
            // import defer x from "m": a deferred import takes only a namespace, so the name is
            // left for the `from` test to refuse.
            has_default = false;
          }
        }
        // Otherwise the word is the default binding: import source from "m"
      }
    }
    if (has_default) {
      if (!is(TokenKind::FromKw)) {
        // import a, { b } from "m"; import a, * as ns from "m"
        if (!is(TokenKind::Comma)) return fail_expected(TokenKind::Comma);
        bump();
      }
      default_local = local;
    }
  }

  ListBuilder<ImportSpecifier> specifiers(*this);
  if (default_local) {
    specifiers.push(ImportSpecifier::Default(
        alloc(ImportDefaultSpecifier{.span = default_local->span, .local = *default_local})));
  }
  if (phase != ImportPhase::Source && is(TokenKind::Star)) {
    // * as ns
    SourcePos ns_start = current.lo;
    bump();
    if (!is(TokenKind::AsKw)) return fail_expected(TokenKind::AsKw);
    bump();
    Ident local = QN_TRY(parse_import_local_ident());
    specifiers.push(ImportSpecifier::Namespace(
        alloc(ImportStarAsSpecifier{.span = span_from(ns_start), .local = local})));
  } else if (phase == ImportPhase::Evaluation && is(TokenKind::LBrace)) {
    // { a, b as c, }
    bump();
    while (!is(TokenKind::RBrace)) {
      ImportSpecifier spec = QN_TRY(parse_import_specifier(type_only));
      specifiers.push(spec);
      if (is(TokenKind::RBrace)) break;
      if (!is(TokenKind::Comma)) return fail_expected(TokenKind::Comma);
      bump();
    }
    bump();
  }
  List<ImportSpecifier> list = specifiers.finish(arena());

  FromClause from = QN_TRY(parse_from_clause());
  return import_item(ImportDecl{.span = span_from(start),
                                .specifiers = list,
                                .src = from.src,
                                .type_only = type_only,
                                .with = from.with,
                                .phase = phase});
}

Result<ImportSpecifier> Parser::parse_import_specifier(bool type_only) {
  auto named = [&](Span span, Ident local, ModuleExportName imported, bool is_type_only) {
    return ImportSpecifier::Named(alloc(ImportNamedSpecifier{
        .span = span, .local = local, .imported = imported, .is_type_only = is_type_only}));
  };
  auto binding = [&]() -> Result<Ident> {
    BindingIdent b = QN_TRY(parse_binding_ident(/*lexical=*/false));
    return binding_ident_into_ident(b);
  };

  SourcePos start = current.lo;
  ModuleExportName orig = QN_TRY(parse_module_export_name());
  if (Str* str = orig.as_Str()) {
    // { "a-b" as ab }: a string names only the imported side.
    if (!is(TokenKind::AsKw)) {
      return fail_at(str->span, SyntaxError::with_atom(SyntaxErrorKind::ImportBindingIsString,
                                                       str->value.atom));
    }
    bump();
    Ident local = QN_TRY(binding());
    return named(Span{start, local.span.hi}, local, orig, false);
  }

  Ident orig_id = *orig.as_Ident();
  bool is_type_only = false;
  if (is_ts() && is_text(orig_id.sym, "type") && is_word()) {
    Ident next = ident_of(QN_TRY(parse_ident_name()));
    if (is_text(next.sym, "as")) {
      if (!is_word()) {
        // { type as }: the name `as`, imported as a type.
        if (type_only) emit_error(orig_id.span, SyntaxErrorKind::TS2206);
        return named(span_from(start), next, ModuleExportName{}, true);
      }
      Ident second = QN_TRY(binding());
      if (is_text(second.sym, "as")) {
        if (is_word()) {
          // { type as as x }: `as` imported as x, as a type.
          Ident local = QN_TRY(binding());
          if (type_only) emit_error(orig_id.span, SyntaxErrorKind::TS2206);
          return named(Span{start, orig_id.span.hi}, local, ModuleExportName::Ident(alloc(next)),
                       true);
        }
        // { type as as }: `type` imported as `as`.
        return named(Span{start, second.span.hi}, second, ModuleExportName::Ident(alloc(orig_id)),
                     false);
      }
      // { type as x }: `type` imported as x.
      return named(Span{start, orig_id.span.hi}, second, ModuleExportName::Ident(alloc(orig_id)),
                   false);
    }
    // { type a }: the modifier is redundant inside `import type`.
    if (type_only) emit_error(orig_id.span, SyntaxErrorKind::TS2206);
    orig_id = next;
    orig = ModuleExportName::Ident(alloc(next));
    is_type_only = true;
  }
  if (is(TokenKind::AsKw)) {
    // { a as b }; { default as d }
    bump();
    Ident local = QN_TRY(binding());
    return named(Span{start, local.span.hi}, local, orig, is_type_only);
  }
  // { a }; { if }: any word names the binding here.
  return named(span_from(start), orig_id, ModuleExportName{}, is_type_only);
}

Result<Parser::FromClause> Parser::parse_from_clause() {
  if (!is(TokenKind::FromKw)) return fail_expected(TokenKind::FromKw);
  bump();
  if (!is(TokenKind::StrLit)) return fail_unexpected("a string literal");
  FromClause out;
  out.src = take_str();
  out.with = QN_TRY(parse_import_attributes());
  QN_TRY(expect_semicolon());
  return out;
}

Result<ObjectLit*> Parser::parse_import_attributes() {
  // with { type: "json" }; assert { type: "json" }. After a line break the keyword begins the
  // next item instead.
  if (current.had_line_break || !(is(TokenKind::WithKw) || is(TokenKind::AssertKw))) {
    return static_cast<ObjectLit*>(nullptr);
  }
  bump();
  // The object reader takes the `{` on trust.
  if (!is(TokenKind::LBrace)) return fail_expected(TokenKind::LBrace);
  Expr obj;
  {
    CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
    obj = QN_TRY(parse_object_lit());
  }
  ObjectLit* lit = obj.as_Object();
  QN_ASSERT(lit != nullptr, "parse_object_lit gave no object literal");
  return lit;
}

Result<ModuleExportName> Parser::parse_module_export_name() {
  if (is_word()) {
    Ident id = ident_of(QN_TRY(parse_ident_name()));
    return ModuleExportName::Ident(alloc(id));
  }
  if (is(TokenKind::StrLit)) return ModuleExportName::Str(alloc(take_str()));
  return fail_unexpected("identifier or string");
}

// ---- Import-equals declarations ----------------------------------------------------------------

Result<TsImportEqualsDecl*> Parser::parse_import_equals_decl(SourcePos start, Ident id,
                                                             bool is_export, bool is_type_only) {
  if (!is(TokenKind::Eq)) return fail_expected_text("=");
  bump();
  TsModuleRef module_ref;
  if (is(TokenKind::RequireKw) && peek_kind() == TokenKind::LParen) {
    // import fs = require("fs")
    SourcePos ref_start = current.lo;
    bump();
    bump();
    if (is(TokenKind::LexingError)) return Failure{take_lexing_error()};
    if (!is(TokenKind::StrLit)) return fail_unexpected("a string literal");
    Str src = take_str();
    if (!is(TokenKind::RParen)) return fail_expected(TokenKind::RParen);
    bump();
    module_ref = TsModuleRef::TsExternalModuleRef(
        alloc(TsExternalModuleRef{.span = span_from(ref_start), .expr = src}));
  } else {
    // import A = B.C.D; import x = require;
    TsEntityName name = QN_TRY(parse_entity_name(/*allow_reserved=*/false));
    module_ref = TsModuleRef::TsEntityName(alloc(name));
  }
  QN_TRY(expect_semicolon());
  return alloc(TsImportEqualsDecl{.span = span_from(start),
                                  .is_export = is_export,
                                  .is_type_only = is_type_only,
                                  .id = id,
                                  .module_ref = module_ref});
}

}  // namespace quern
