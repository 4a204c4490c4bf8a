// TypeScript declarations that begin with a contextual word: `declare` and the ambient
// declarations after it, namespaces and modules (dotted names, string names, `global`), and the
// word-started `abstract class`, `interface`, `type` and `enum`. Namespace bodies are module-item
// lists closed by `}`.

#include "parser/parser.h"

namespace quern {

namespace {

using K = TokenKind;

Ident plain_ident(IdentName name) {
  return Ident{.span = name.span, .ctxt = {}, .sym = name.sym, .optional = false};
}

}  // namespace

void Parser::mark_declared(Decl decl) {
  if (ClassDecl* d = decl.as_Class()) d->declare = true;
  if (FnDecl* d = decl.as_Fn()) d->declare = true;
  if (VarDecl* d = decl.as_Var()) d->declare = true;
  if (TsInterfaceDecl* d = decl.as_TsInterface()) d->declare = true;
  if (TsTypeAliasDecl* d = decl.as_TsTypeAlias()) d->declare = true;
  if (TsEnumDecl* d = decl.as_TsEnum()) d->declare = true;
  if (TsModuleDecl* d = decl.as_TsModule()) d->declare = true;
}

// ---- Entry points ------------------------------------------------------------------------------

Result<Decl> Parser::parse_ts_decl_from_word(Ident word, Decorators decorators) {
  std::string_view text = word.sym.view();
  if (text == "declare") return parse_declare_decl(word.span.lo, decorators);
  if (text == "global") {
    // global { } — while global; is an expression
    if (!is(K::LBrace)) return Decl{};
    TsModuleBlock* body = QN_TRY(parse_namespace_block());
    return Decl::TsModule(alloc(TsModuleDecl{.span = span_from(word.span.lo),
                                             .declare = false,
                                             .global = true,
                                             .namespace_ = false,
                                             .id = TsModuleName::Ident(alloc(word)),
                                             .body = TsNamespaceBody::TsModuleBlock(body)}));
  }
  return parse_ts_word_decl(word.span.lo, decorators, word.sym, false);
}

Result<Decl> Parser::parse_declare_decl(SourcePos start, Decorators decorators) {
  if (!is_ts()) return Decl{};
  if (has_ctx(ctx::InAmbient) && has_ctx(ctx::InNamespaceBody)) {
    // declare namespace N { declare const x: number; }
    emit_error(span_from(start), SyntaxErrorKind::TS1038);
  }
  CtxScope scope = ctx_scope(ctx::InAmbient);
  return parse_ambient_decl(start, decorators);
}

Result<Decl> Parser::parse_ambient_decl(SourcePos start, Decorators decorators) {
  Decl decl;
  switch (current.kind) {
    case K::ClassKw:
      decl = QN_TRY(parse_class_decl(start, decorators, false));
      break;
    case K::ConstKw:
      if (peek_kind() == K::EnumKw) {
        // declare const enum E {}
        bump();
        bump();
        decl = Decl::TsEnum(QN_TRY(parse_enum_decl(start, true)));
        break;
      }
      [[fallthrough]];
    case K::LetKw:
    case K::VarKw: {
      // declare const x: number;
      VarDecl* var = QN_TRY(parse_var_decl(false));
      var->span.lo = start;
      decl = Decl::Var(var);
      break;
    }
    case K::FunctionKw:
      // declare function f(): void;
      decl = QN_TRY(parse_fn_decl(decorators, std::nullopt));
      if (FnDecl* fn = decl.as_Fn()) fn->function->span.lo = start;
      break;
    case K::GlobalKw:
      // declare global { }
      decl = Decl::TsModule(QN_TRY(parse_ambient_module_decl(start)));
      break;
    default: {
      // declare namespace, module, interface, type, enum, abstract class; declare async
      // function starts none
      if (!is_word()) return Decl{};
      std::optional<Atom> word = word_token_to_atom(current.kind, &cur_value(), atoms());
      decl = QN_TRY(parse_ts_word_decl(start, decorators, *word, true));
      break;
    }
  }
  if (!decl.is_none()) mark_declared(decl);
  return decl;
}

Result<Decl> Parser::parse_ts_word_decl(SourcePos start, Decorators decorators, Atom word,
                                        bool word_is_current) {
  std::string_view text = word.view();
  // With the word already read as an identifier, a name must follow that could be bound here:
  // `namespace if {}` is no declaration.
  auto binding_name_follows = [this] {
    return is_word() && !is_keyword_reserved_in_ctx(current.kind, lexer.ctx);
  };
  if (text == "abstract") {
    if (word_is_current) {
      bump();
    } else if (!is(K::ClassKw) || current.had_line_break) {
      return Decl{};
    }
    return parse_class_decl(start, decorators, true);
  }
  if (text == "interface") {
    if (word_is_current) {
      bump();
    } else if (!binding_name_follows()) {
      return Decl{};
    }
    return Decl::TsInterface(QN_TRY(parse_interface_decl(start)));
  }
  if (text == "namespace") {
    // namespace\nFoo {} is still a namespace
    if (word_is_current) {
      bump();
    } else if (!binding_name_follows()) {
      return Decl{};
    }
    return Decl::TsModule(QN_TRY(parse_namespace_decl(start, true)));
  }
  if (text == "type") {
    if (word_is_current) {
      bump();
    } else if (current.had_line_break || !binding_name_follows()) {
      return Decl{};
    }
    return Decl::TsTypeAlias(QN_TRY(parse_type_alias_decl(start)));
  }
  if (text == "enum") {
    if (word_is_current) {
      bump();
    } else if (!binding_name_follows()) {
      return Decl{};
    }
    return Decl::TsEnum(QN_TRY(parse_enum_decl(start, false)));
  }
  if (text == "module") {
    // module\nFoo {} and declare\nmodule "m" {} are no declarations
    if (current.had_line_break) return Decl{};
    if (word_is_current) bump();
    if (is(K::StrLit)) return Decl::TsModule(QN_TRY(parse_ambient_module_decl(start)));
    if (is(K::LexingError)) return Failure{take_lexing_error()};
    if (is(K::EndOfFile)) return Failure{eof_error(current.lo)};
    if (!word_is_current && !binding_name_follows()) return Decl{};
    return Decl::TsModule(QN_TRY(parse_namespace_decl(start, false)));
  }
  return Decl{};
}

// ---- Namespaces and modules --------------------------------------------------------------------

Result<TsModuleDecl*> Parser::parse_namespace_decl(SourcePos start, bool is_namespace) {
  // namespace A.B.C { }: the parts are read in a loop and nested afterwards, innermost first,
  // so that a long dotted name costs no stack.
  ListBuilder<Ident> parts(*this);
  for (;;) {
    IdentName name = QN_TRY(parse_ident_name());
    parts.push(plain_ident(name));
    if (!is(K::Dot)) break;
    bump();
  }
  TsModuleBlock* block = QN_TRY(parse_namespace_block());
  SourcePos end = prev_span.hi;
  TsNamespaceBody body = TsNamespaceBody::TsModuleBlock(block);
  for (size_t i = parts.size(); i-- > 1;) {
    Ident id = parts[i];
    body = TsNamespaceBody::TsNamespaceDecl(alloc(TsNamespaceDecl{
        .span = {id.span.lo, end}, .declare = false, .global = false, .id = id, .body = body}));
  }
  Ident first = parts[0];
  return alloc(TsModuleDecl{.span = {start, end},
                            .declare = false,
                            .global = false,
                            .namespace_ = is_namespace,
                            .id = TsModuleName::Ident(alloc(first)),
                            .body = body});
}

Result<TsModuleDecl*> Parser::parse_ambient_module_decl(SourcePos start) {
  TsModuleName id;
  bool global = false;
  if (is(K::GlobalKw)) {
    IdentName name = QN_TRY(parse_ident_name());
    id = TsModuleName::Ident(alloc(plain_ident(name)));
    global = true;
  } else if (is(K::StrLit)) {
    id = TsModuleName::Str(alloc(take_ts_str()));
  } else {
    return fail_unexpected("global or a string literal");
  }
  TsNamespaceBody body;
  if (is(K::LBrace)) {
    body = TsNamespaceBody::TsModuleBlock(QN_TRY(parse_namespace_block()));
  } else {
    // declare module "m";   declare global;
    QN_TRY(expect_semicolon());
  }
  return alloc(TsModuleDecl{.span = span_from(start),
                            .declare = false,
                            .global = global,
                            .namespace_ = false,
                            .id = id,
                            .body = body});
}

Result<TsModuleBlock*> Parser::parse_namespace_block() {
  QN_PARSE_GUARD();
  if (!is(K::LBrace)) return fail_expected_text("{");
  SourcePos start = current.lo;
  bump();
  List<ModuleItem> items;
  {
    // import and export stand in a namespace body; its items are not the program's own
    CtxScope scope = ctx_scope(ctx::InNamespaceBody, ctx::TopLevel);
    items = QN_TRY(parse_module_item_list(false, K::RBrace));
  }
  return alloc(TsModuleBlock{.span = span_from(start), .body = items});
}

}  // namespace quern
