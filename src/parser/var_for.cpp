// Variable and `using` declarations, and the heads of for statements.

#include <algorithm>

#include "parser/parser.h"

namespace quern {

namespace {

using K = TokenKind;

// The annotation slot of a declarator's name (always an identifier, array or object pattern).
TsTypeAnn** type_ann_slot(const Pat& pat) {
  if (BindingIdent* b = pat.as_Ident()) return &b->type_ann;
  if (ArrayPat* a = pat.as_Array()) return &a->type_ann;
  if (ObjectPat* o = pat.as_Object()) return &o->type_ann;
  return nullptr;
}

}  // namespace

// ---- var, let and const ------------------------------------------------------------------------

Result<VarDecl*> Parser::parse_var_decl(bool for_head) {
  return parse_var_decl_from(for_head, for_head);
}

Result<VarDecl*> Parser::parse_var_decl_from(bool for_head, bool probe_empty_head) {
  VarDeclKind kind;
  switch (current.kind) {
    case K::VarKw:
      kind = VarDeclKind::VarKeyword;
      break;
    case K::LetKw:
      kind = VarDeclKind::LetKeyword;
      break;
    case K::ConstKw:
      kind = VarDeclKind::ConstKeyword;
      break;
    default:
      return fail_unexpected("var, let or const");
  }
  SourcePos start = current.lo;
  Span kw = bump();

  if (probe_empty_head && is_ts() && (is(K::InKw) || is(K::OfKw))) {
    // for (var in x)   for (let of y)
    bool empty_head = false;
    {
      Speculation look(*this);
      bump();
      Result<Expr> right = parse_assignment_expr();
      empty_head = right.ok() && is(K::RParen);
      look.rollback();
    }
    if (empty_head) {
      emit_error(Span{kw.hi, kw.hi}, SyntaxErrorKind::TS1123);
      return alloc(VarDecl{.span = kw, .ctxt = ContextMark{}, .kind = kind, .declare = false});
    }
  }

  ListBuilder<VarDeclarator> decls(*this);
  for (;;) {
    if (is(K::Semi)) {
      // var;   var a, ;
      emit_error(decls.empty() ? Span{kw.hi, kw.hi} : prev_span, SyntaxErrorKind::TS1009);
      break;
    }
    VarDeclarator d;
    {
      // for (var x = a in b)   The `in` of a var initialiser in a for head is never an operator.
      CtxScope scope = kind == VarDeclKind::VarKeyword && for_head
                           ? ctx_scope(0, ctx::InOperatorAllowed)
                           : ctx_scope(ctx::InOperatorAllowed);
      d = QN_TRY(parse_var_declarator(for_head, kind));
    }
    decls.push(d);
    if (!eat(K::Comma)) break;
  }

  if (!for_head && !eat(K::Semi) && !is(K::RBrace) && !is(K::EndOfFile) &&
      !current.had_line_break) {
    // var a = 1 2   The rest of the statement is read and dropped.
    emit_error(current.span(), SyntaxErrorKind::TS1005);
    (void)parse_expr();
    for (;;) {
      if (is(K::RBrace) || is(K::EndOfFile) || current.had_line_break || is(K::LexingError)) {
        break;
      }
      if (eat(K::Semi)) break;
      bump();
    }
  }

  List<VarDeclarator> list = decls.finish(arena());
  return alloc(VarDecl{.span = span_from(start),
                       .ctxt = ContextMark{},
                       .kind = kind,
                       .declare = false,
                       .decls = list});
}

Result<VarDeclarator> Parser::parse_var_declarator(bool for_head, VarDeclKind kind) {
  SourcePos start = current.lo;
  Pat name = QN_TRY(parse_binding_pattern(kind != VarDeclKind::VarKeyword));
  TsTypeAnn** slot = type_ann_slot(name);
  if (slot == nullptr) {
    QN_UNREACHABLE(keep_text("internal error: entered unreachable code: invalid syntax: Pat: " +
                             render_pat_debug(name)));
  }
  bool definite = false;
  if (is_ts() && name.as_Ident() != nullptr && is(K::Bang)) {
    // let x!: number;
    bump();
    definite = true;
  }
  if (is_ts() && is(K::Colon)) *slot = QN_TRY(parse_type_annotation(true, current.lo));

  Expr init;
  if (eat(K::Eq)) {
    init = QN_TRY(parse_assignment_expr());
  } else if (for_head && (is(K::InKw) || is(K::OfKw))) {
    // for (const x of y)
  } else if (!has_ctx(ctx::InAmbient)) {
    if (!for_head && kind == VarDeclKind::ConstKeyword) {
      // const a;
      emit_error(span_from(start), SyntaxErrorKind::ConstDeclarationsRequireInitialization);
    } else if (name.as_Ident() == nullptr) {
      // let [a];   for (var {a};;)
      return fail_at(span_from(start), SyntaxErrorKind::PatVarWithoutInit);
    }
  }
  return VarDeclarator{.span = span_from(start), .name = name, .init = init, .definite = definite};
}

// ---- using -------------------------------------------------------------------------------------

Result<UsingDecl*> Parser::parse_using_decl(SourcePos start, bool is_await) {
  if (!is(K::UsingKw)) return static_cast<UsingDecl*>(nullptr);
  // using x = f();   `using` alone, before a line break or before a reserved word is a name.
  const Token& next = peek_token();
  if (next.had_line_break || !quern::is_word(next.kind) ||
      is_keyword_reserved_in_ctx(next.kind, lexer.ctx)) {
    return static_cast<UsingDecl*>(nullptr);
  }
  Span using_span = bump();
  if (is(K::Semi)) emit_error(using_span, SyntaxErrorKind::TS1009);

  ListBuilder<VarDeclarator> decls(*this);
  for (;;) {
    VarDeclarator d = QN_TRY(parse_var_declarator(false, VarDeclKind::VarKeyword));
    decls.push(d);
    if (!is(K::Comma)) break;
    Span comma = bump();
    if (is(K::Semi)) {
      // using a = b, ;
      emit_error(comma, SyntaxErrorKind::TS1009);
      break;
    }
  }

  Span whole{start, decls.back().span.hi};
  if (!has_syntax(syntax::UsingDeclarations))
    emit_error(whole, SyntaxErrorKind::UsingDeclNotEnabled);
  if (!has_ctx(ctx::UsingAllowedHere)) emit_error(whole, SyntaxErrorKind::UsingDeclNotAllowed);
  for (const VarDeclarator& d : decls) {
    if (d.name.as_Ident() == nullptr) emit_error(whole, SyntaxErrorKind::InvalidNameInUsingDecl);
    if (d.init.is_none()) emit_error(whole, SyntaxErrorKind::InitRequiredForUsingDecl);
  }
  QN_TRY(expect_semicolon());
  List<VarDeclarator> list = decls.finish(arena());
  return alloc(UsingDecl{.span = span_from(start), .is_await = is_await, .decls = list});
}

// ---- for heads ---------------------------------------------------------------------------------

Result<Parser::ForHeadParts> Parser::parse_for_head() {
  SourcePos start = current.lo;
  if (is(K::VarKw) || is(K::ConstKw) || (is(K::LetKw) && let_starts_decl())) {
    if (is_ts()) {
      K next = peek_kind();
      if (next == K::InKw || next == K::OfKw) {
        if (std::optional<ForHeadParts> head = try_parse_empty_decl_head()) return *head;
      }
    }
    VarDecl* decl = QN_TRY(parse_var_decl_from(true, false));
    if (eat(K::Semi)) return parse_for_classic_rest(VarDeclOrExpr::VarDecl(decl));
    if (!is(K::InKw) && !is(K::OfKw)) return fail_expected(K::Semi);
    bool is_in = is(K::InKw);
    if (decl->decls.size != 1) {
      // for (var a, b in c)
      for (uint32_t i = 1; i < decl->decls.size; i++) {
        emit_error(pat_span(decl->decls[i].name), SyntaxErrorKind::TooManyVarInForInHead);
      }
    } else {
      const VarDeclarator& d = decl->decls[0];
      Span name = pat_span(d.name);
      // for (var a = 1 of b)   "use strict"; for (var a = 1 in b)
      if (!d.init.is_none() && (!is_in || has_ctx(ctx::Strict))) {
        emit_error(name, SyntaxErrorKind::VarInitializerInForInHead);
      }
      // for (const x: T of y)
      TsTypeAnn** slot = type_ann_slot(d.name);
      if (is_ts() && slot != nullptr && *slot != nullptr) emit_error(name, SyntaxErrorKind::TS2483);
    }
    return parse_for_in_of_rest(ForHead::VarDecl(decl));
  }

  if (eat(K::Semi)) return parse_for_classic_rest(VarDeclOrExpr{});

  Expr expr;
  {
    CtxScope scope = ctx_scope(0, ctx::InOperatorAllowed);
    expr = QN_TRY(parse_expr());
  }

  if (has_syntax(syntax::UsingDeclarations) && !is(K::OfKw)) {
    // for (using x of y)   for (await using x of y)
    bool is_await = false;
    Ident* id = expr.as_Ident();
    if (id == nullptr) {
      if (AwaitExpr* a = expr.as_Await()) {
        id = a->arg.as_Ident();
        is_await = true;
      }
    }
    K next = id != nullptr && id->sym == "using" ? peek_kind() : K::NoToken;
    if (next == K::InKw || next == K::OfKw) {
      BindingIdent name = QN_TRY(parse_binding_ident(false));
      Span span = span_from(start);
      VarDeclarator* d = arena().alloc_array<VarDeclarator>(1);
      *d = VarDeclarator{.span = span, .name = Pat::Ident(alloc(name)), .definite = false};
      UsingDecl* u =
          alloc(UsingDecl{.span = span, .is_await = is_await, .decls = List<VarDeclarator>{d, 1}});
      return parse_for_in_of_rest(ForHead::UsingDecl(u));
    }
  }

  if (is(K::InKw) || is(K::OfKw)) {
    // for (x in y)   for ([a, b] of c)   for (using of x)
    bool is_in = is(K::InKw);
    Pat pat = QN_TRY(convert_expr_to_pat(PatMode::Assignment, expr));
    if (is_in && is_ts() && pat.as_Ident() == nullptr && pat.as_Expr() == nullptr) {
      emit_error(pat_span(pat), SyntaxErrorKind::TS2491);
    }
    return parse_for_in_of_rest(ForHead::Pat(alloc(pat)));
  }
  if (eat(K::Semi)) return parse_for_classic_rest(VarDeclOrExpr::Expr(box(expr)));
  return fail_expected(K::Semi);
}

std::optional<Parser::ForHeadParts> Parser::try_parse_empty_decl_head() {
  // for (var in x)   for (let of y)   The keyword declares nothing when `in` or `of` and an
  // expression running to `)` follow it. That expression is read once, unmuted, and kept when it
  // does: testing first and reading it again would double the work at every nested for head.
  VarDeclKind kind = is(K::VarKw)   ? VarDeclKind::VarKeyword
                     : is(K::LetKw) ? VarDeclKind::LetKeyword
                                    : VarDeclKind::ConstKeyword;
  size_t errors_before = lexer.errors.errors.size();
  size_t module_errors_before = lexer.errors.module_only_errors.size();
  Checkpoint cp = save_checkpoint();
  Span kw = bump();
  bool is_of = is(K::OfKw);
  bump();
  Result<Expr> right = parse_assignment_expr();
  if (!right.ok() || !is(K::RParen)) {
    restore_checkpoint(cp);
    // As if the text had not been read: what it recorded goes.
    if (lexer.errors.errors.size() > errors_before) lexer.errors.errors.resize(errors_before);
    if (lexer.errors.module_only_errors.size() > module_errors_before) {
      lexer.errors.module_only_errors.resize(module_errors_before);
    }
    return std::nullopt;
  }
  drop_checkpoint(cp);
  // The report stands before the errors of the right side, as in source order.
  size_t before_report = lexer.errors.errors.size();
  emit_error(Span{kw.hi, kw.hi}, SyntaxErrorKind::TS1123);
  std::vector<Error*>& errors = lexer.errors.errors;
  if (errors.size() == before_report + 1 && before_report > errors_before) {
    std::rotate(errors.begin() + static_cast<std::ptrdiff_t>(errors_before), errors.end() - 1,
                errors.end());
  }
  ForHeadParts head;
  head.kind = is_of ? ForHeadParts::Kind::Of : ForHeadParts::Kind::In;
  head.left = ForHead::VarDecl(
      alloc(VarDecl{.span = kw, .ctxt = ContextMark{}, .kind = kind, .declare = false}));
  head.right = right.value();
  return head;
}

Result<Parser::ForHeadParts> Parser::parse_for_in_of_rest(ForHead left) {
  ForHeadParts head;
  head.left = left;
  CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
  if (eat(K::OfKw)) {
    head.kind = ForHeadParts::Kind::Of;
    head.right = QN_TRY(parse_assignment_expr());
    return head;
  }
  bump();
  head.kind = ForHeadParts::Kind::In;
  if (UsingDecl* u = left.as_UsingDecl()) {
    // for (using x in y)
    emit_error(u->span, SyntaxErrorKind::UsingDeclNotAllowedForForInLoop);
  }
  head.right = QN_TRY(parse_expr());
  return head;
}

Result<Parser::ForHeadParts> Parser::parse_for_classic_rest(VarDeclOrExpr init) {
  ForHeadParts head;
  head.init = init;
  if (!eat(K::Semi)) {
    head.test = QN_TRY(parse_expr_with_in());
    // for (;a b)   A missing second `;` is let pass.
    eat(K::Semi);
  }
  if (!is(K::RParen)) head.update = QN_TRY(parse_expr_with_in());
  return head;
}

}  // namespace quern
