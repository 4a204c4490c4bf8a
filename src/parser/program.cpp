// The program body, the statement and module-item lists with their directive prologue, and the
// decision between a module and a script.

#include "parser/parser.h"

namespace quern {

// Parses the whole body as module items before choosing the kind of program, because the syntax
// that makes it a module may appear as late as the last statement. A script's items are then
// converted to plain statements.
Result<Program> Parser::parse_program() {
  SourcePos start = current.lo;
  Opt<Atom> shebang;
  if (is(TokenKind::HashBang)) {
    // #!/usr/bin/env node
    shebang = Opt<Atom>::some(cur_value().text.atom(atoms()));
    bump();
  }

  // Only the bits that were clear are cleared again afterwards.
  ContextFlags added = (ctx::TopLevel | ctx::MayBeModule) & ~lexer.ctx;
  lexer.ctx |= added;
  // Held as a Result and not unwrapped at once, so the added context bits are cleared on failure
  // too.
  Result<List<ModuleItem>> body = parse_module_item_list(true, TokenKind::NoToken);
  lexer.ctx &= ~added;
  if (!body.ok()) return Failure{body.error()};
  List<ModuleItem> items = body.value();
  Span span = span_from(start);

  // Covers module syntax that leaves no declaration in the list; the loop below finds the
  // declarations.
  bool is_module = state.module_syntax_seen;
  for (const ModuleItem& item : items) {
    if (item.kind == ModuleItem::Kind::ModuleDecl) {
      is_module = true;
      break;
    }
  }

  if (is_module) {
    // A module made only by a top-level await or `import.meta` switches here; one with an
    // import or export declaration switched where that declaration began.
    if (!has_ctx(ctx::InModule)) {
      enter_module_mode();
      lexer.ctx |= ctx::MayBeModule | ctx::TopLevel;
    }
    return Program::Module(alloc(Module{.span = span, .body = items, .shebang = shebang}));
  }

  // Stays the default empty list when there are no items, so nothing is allocated.
  List<Stmt> stmts;
  if (!items.empty()) {
    stmts.data = arena().alloc_array<Stmt>(items.size);
    stmts.size = items.size;
    for (uint32_t i = 0; i < items.size; i++) {
      // Cannot be null here: any ModuleDecl would have set is_module and returned above.
      Stmt* s = items[i].as_Stmt();
      QN_ASSERT(s != nullptr, "a script item that is no statement");
      stmts.data[i] = *s;
    }
  }
  return Program::Script(alloc(Script{.span = span, .body = stmts, .shebang = shebang}));
}

// Compares the raw text, quotes included, so a string spelled with an escape does not count. It
// only looks: the string is still parsed as an ordinary statement.
bool Parser::at_use_strict_directive() {
  if (!is(TokenKind::StrLit)) return false;
  std::string_view raw = cur_value().raw.view();
  return raw == "\"use strict\"" || raw == "'use strict'";
}

// NoToken as end means reading to the end of the file; any other end token is consumed here.
// Strict mode is decided before the first item is parsed, and the scope drops it on return.
Result<List<ModuleItem>> Parser::parse_module_item_list(bool allow_directives, TokenKind end) {
  ContextFlags strict = allow_directives && at_use_strict_directive() ? ctx::Strict : 0;
  CtxScope scope = ctx_scope(strict);
  ListBuilder<ModuleItem> items(*this);
  for (;;) {
    if (is(TokenKind::EndOfFile)) {
      // namespace N { a;
      if (end != TokenKind::NoToken) emit_expected_at_end(end);
      break;
    }
    if (end != TokenKind::NoToken && is(end)) break;
    ModuleItem item = QN_TRY(parse_module_item());
    items.push(item);
  }
  if (end != TokenKind::NoToken && !is(TokenKind::EndOfFile)) bump();
  return items.finish(arena());
}

// The statement-only counterpart of parse_module_item_list. The opening brace must already be
// consumed; the closing one is consumed by parse_stmt_list.
Result<List<Stmt>> Parser::parse_stmt_list_with_directives(bool allow_directives) {
  ContextFlags strict = allow_directives && at_use_strict_directive() ? ctx::Strict : 0;
  CtxScope scope = ctx_scope(strict);
  ListBuilder<Stmt> stmts(*this);
  QN_TRY(parse_stmt_list(TokenKind::RBrace, stmts));
  return stmts.finish(arena());
}

// Appends to the caller's builder and consumes the end token. Reaching the end of the file is
// reported yet still counts as success.
Result<void> Parser::parse_stmt_list(TokenKind end, ListBuilder<Stmt>& out) {
  for (;;) {
    if (is(TokenKind::EndOfFile)) {
      // function f() { a;
      emit_expected_at_end(end);
      break;
    }
    if (is(end)) break;
    Stmt s = QN_TRY(parse_stmt_list_item());
    out.push(s);
  }
  if (!is(TokenKind::EndOfFile)) bump();
  return {};
}

void Parser::emit_expected_at_end(TokenKind end) {
  emit_error(current.span(), SyntaxError::expected(token_kind_display_fmt(end), current_token_text()));
}

// Decorators are read first because they may precede either an export or a plain statement; start
// is taken before them and handed on.
Result<ModuleItem> Parser::parse_module_item() {
  SourcePos start = current.lo;
  Decorators decorators;
  if (is(TokenKind::At)) decorators = QN_TRY(parse_decorators(true));
  if (is(TokenKind::ImportKw) || is(TokenKind::ExportKw)) return parse_import_or_export(decorators);
  Stmt s = QN_TRY(parse_list_stmt(start, decorators));
  return ModuleItem::Stmt(alloc(s));
}

Result<Stmt> Parser::parse_stmt_list_item() {
  SourcePos start = current.lo;
  Decorators decorators;
  if (is(TokenKind::At)) decorators = QN_TRY(parse_decorators(true));
  if (is(TokenKind::ImportKw) || is(TokenKind::ExportKw)) {
    return parse_import_export_in_stmt_position(decorators);
  }
  return parse_list_stmt(start, decorators);
}

Result<Stmt> Parser::parse_list_stmt(SourcePos start, Decorators decorators) {
  // Clears the expected conditional colon, since a statement list nested inside a ? b : c has
  // colons of its own, such as those of labels.
  CtxScope scope = ctx_scope(ctx::UsingAllowedHere, ctx::ExpectConditionalColon);
  return parse_stmt(start, true, decorators);
}

Result<Stmt> Parser::parse_import_export_in_stmt_position(Decorators /*decorators*/) {
  if (is(TokenKind::ImportKw)) {
    // Peeks while import is still the current token, so that parse_expr sees the expression from
    // its beginning.
    TokenKind next = peek_kind();
    if (next == TokenKind::LParen || next == TokenKind::Dot) {
      // import("a").then(f);   import.meta.url;
      SourcePos start = current.lo;
      Expr expr = QN_TRY(parse_expr());
      eat(TokenKind::Semi);
      return Stmt::Expr(alloc(ExprStmt{.span = span_from(start), .expr = expr}));
    }
  }
  // { import x from "a"; }   if (a) export default 1;
  return fail_here(SyntaxErrorKind::ImportExportInScript);
}

}  // namespace quern
