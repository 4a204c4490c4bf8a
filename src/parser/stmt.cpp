// The statement dispatcher, expression statements, blocks and the simple statements, and the
// frames of `for`, `switch` and `try`.

#include "parser/parser.h"

namespace quern {

namespace {

using K = TokenKind;

Stmt decl_stmt(Parser& p, Decl d) { return Stmt::Decl(p.alloc(d)); }

// The binary operators that may follow a complete expression statement on the same line; the
// expression parser leaves them unconsumed after some TypeScript forms (`a as T + 1`).
bool is_stray_binary_op(K k) {
  // Operators missing from this list, `in` and `instanceof` among them, give false, and
  // finish_unterminated_expr_stmt then fails the statement instead of going on with the operator.
  switch (k) {
    case K::Plus:
    case K::Minus:
    case K::Star:
    case K::Slash:
    case K::Percent:
    case K::LAngle:
    case K::RAngle:
    case K::Pipe:
    case K::Caret:
    case K::Amp:
    case K::EqEq:
    case K::BangEq:
    case K::EqEqEq:
    case K::BangEqEq:
    case K::LAngleEq:
    case K::RAngleEq:
    case K::LShift:
    case K::RShift:
    case K::URShift:
    case K::StarStar:
    case K::PipePipe:
    case K::AmpAmp:
    case K::QuestionQuestion:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The scope object lives until the call returns, so the flag covers the whole expression. Callers
// use this where `in` must be read as an operator whatever the surrounding context says, as in a
// return argument or a loop test.
Result<Expr> Parser::parse_expr_with_in() {
  CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
  return parse_expr();
}

// Goes on from an operand that is already built: the current token must be the one right after
// `left`. If no binary operator stands there, the operand is expected back as the whole
// expression.
Result<Expr> Parser::parse_bin_ops_with_in(Expr left) {
  CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
  return parse_bin_ops(left, 0);
}

// Only looks ahead, so `let` is still the current token after either answer. For `let = 1` the
// next kind is Eq, the answer is false, and parse_stmt reads `let` as an identifier expression.
bool Parser::let_starts_decl() {
  // let x   let await   let {a}   let [a]   let let   let yield   let async
  K next = peek_kind();
  return next == K::Identifier || next == K::AwaitKw || next == K::LBrace || next == K::LBracket ||
         next == K::LetKw || next == K::YieldKw || is_contextual_word_kind(next);
}

// Cases that return have recognised their statement by its first tokens. Cases that break hand the
// same tokens to parse_expr_or_labeled_stmt at the end, so a case must decide to break before it
// consumes anything.
Result<Stmt> Parser::parse_stmt(SourcePos start, bool decls_allowed, Decorators decorators) {
  QN_PARSE_GUARD();
  switch (current.kind) {
    case K::ConstKw:
      // Tested before decls_allowed, so a TypeScript `const enum` is taken in either case. `start`
      // stays at `const` although both keywords are consumed before the enum parser runs.
      if (is_ts() && peek_kind() == K::EnumKw) {
        // const enum E {}
        bump();
        bump();
        TsEnumDecl* d = QN_TRY(parse_enum_decl(start, true));
        return decl_stmt(*this, Decl::TsEnum(d));
      }
      if (!decls_allowed) break;
      {
        VarDecl* d = QN_TRY(parse_var_decl(false));
        return decl_stmt(*this, Decl::Var(d));
      }
    case K::LBrace: {
      BlockStmt* b = QN_TRY(parse_block_stmt());
      return Stmt::Block(b);
    }
    case K::Semi: {
      Span s = bump();
      return Stmt::Empty(alloc(EmptyStmt{.span = s}));
    }
    case K::BreakKw:
      return parse_break_continue_stmt(start, true);
    case K::ContinueKw:
      return parse_break_continue_stmt(start, false);
    case K::ReturnKw:
      return parse_return_stmt(start);
    case K::IfKw:
      return parse_if_stmt();
    case K::AwaitKw:
      // When neither condition holds, `await` is left to the expression path below, which also
      // handles it as a plain name where the context permits.
      if (decls_allowed || has_ctx(ctx::TopLevel)) return parse_await_stmt(start, decorators);
      break;
    case K::FunctionKw: {
      // The error is recorded and parsing goes on, so `if (a) function f() {}` still yields a
      // declaration node. `const`, in contrast, leaves the declaration path when declarations are
      // not allowed.
      if (!decls_allowed) emit_error(current.span(), SyntaxErrorKind::DeclNotAllowed);
      Decl d = QN_TRY(parse_fn_decl(decorators, std::nullopt));
      return decl_stmt(*this, d);
    }
    case K::ClassKw: {
      if (!decls_allowed) emit_error(current.span(), SyntaxErrorKind::DeclNotAllowed);
      Decl d = QN_TRY(parse_class_decl(start, decorators, false));
      return decl_stmt(*this, d);
    }
    case K::DoKw:
      return parse_do_while_stmt(start);
    case K::ThrowKw:
      return parse_throw_stmt(start);
    case K::DebuggerKw: {
      bump();
      QN_TRY(expect_semicolon());
      return Stmt::Debugger(alloc(DebuggerStmt{.span = span_from(start)}));
    }
    case K::ForKw:
      return parse_for_stmt(start);
    case K::SwitchKw:
      return parse_switch_stmt(start);
    case K::TryKw:
      return parse_try_stmt(start);
    case K::CatchKw:
    case K::FinallyKw:
      return parse_stray_clause();
    case K::WithKw:
      return parse_with_stmt(start);
    case K::WhileKw:
      return parse_while_stmt(start);
    // `var` does not look at decls_allowed, since the grammar counts it as a statement: `if (a)
    // var x;` is valid.
    case K::VarKw: {
      VarDecl* d = QN_TRY(parse_var_decl(false));
      return decl_stmt(*this, Decl::Var(d));
    }
    case K::LetKw:
      if (decls_allowed && let_starts_decl()) {
        VarDecl* d = QN_TRY(parse_var_decl(false));
        return decl_stmt(*this, Decl::Var(d));
      }
      break;
    case K::UsingKw:
      if (decls_allowed) {
        UsingDecl* d = QN_TRY(parse_using_decl(start, false));
        // A null declaration is no failure: it means that `using` starts no declaration here, and
        // the word is read again as an expression. This relies on parse_using_decl leaving `using`
        // as the current token in that case.
        if (d != nullptr) return decl_stmt(*this, Decl::Using(d));
      }
      break;
    case K::InterfaceKw:
    case K::TypeKw:
    case K::EnumKw: {
      if (!is_ts()) break;
      const Token& next = peek_token();
      // These three are ordinary identifiers unless a word follows on the same line. `type = 1`
      // stops here because `=` is no word, and `type` with `T` on the next line stops because of
      // the line break; both become expression statements.
      if (!quern::is_word(next.kind) || next.had_line_break) break;
      // The kind has to be saved, since bump() replaces `current` and the branches below still
      // need to know which keyword it was.
      K kw = current.kind;
      SourcePos kw_start = bump().lo;
      if (kw == K::InterfaceKw) {
        // interface I {}
        TsInterfaceDecl* d = QN_TRY(parse_interface_decl(kw_start));
        return decl_stmt(*this, Decl::TsInterface(d));
      }
      if (kw == K::TypeKw) {
        // type T = U;
        TsTypeAliasDecl* d = QN_TRY(parse_type_alias_decl(kw_start));
        return decl_stmt(*this, Decl::TsTypeAlias(d));
      }
      // enum E {}
      TsEnumDecl* d = QN_TRY(parse_enum_decl(kw_start, false));
      return decl_stmt(*this, Decl::TsEnum(d));
    }
    default:
      break;
  }
  return parse_expr_or_labeled_stmt(start, decorators);
}

Result<Stmt> Parser::parse_await_stmt(SourcePos start, Decorators decorators) {
  if (has_ctx(ctx::TopLevel)) {
    // Noted even when the error below is emitted. That error is recorded without stopping the
    // parse, so the statement is still built.
    state.module_syntax_seen = true;
    if (!has_ctx(ctx::MayBeModule))
      emit_error(current.span(), SyntaxErrorKind::TopLevelAwaitInScript);
  }
  if (peek_kind() != K::UsingKw) return parse_expr_or_labeled_stmt(start, decorators);
  // await using x = y;
  SourcePos await_start = bump().lo;
  UsingDecl* d = QN_TRY(parse_using_decl(start, true));
  if (d != nullptr) return decl_stmt(*this, Decl::Using(d));
  // await using;   await using + 1;
  Expr e = QN_TRY(parse_await_expr(await_start));
  e = QN_TRY(parse_bin_ops_with_in(e));
  eat(K::Semi);
  return Stmt::Expr(alloc(ExprStmt{.span = span_from(start), .expr = e}));
}

Result<Stmt> Parser::parse_expr_or_labeled_stmt(SourcePos start, Decorators decorators) {
  // The line break test matters: with `function` on the line after `async`, `async` is an
  // identifier that ends its own statement, and the function is a separate declaration.
  if (is(K::AsyncKw) && peek_kind() == K::FunctionKw && !peek_token().had_line_break) {
    // async function f() {}
    Decl d = QN_TRY(parse_async_fn_decl(decorators));
    return decl_stmt(*this, d);
  }

  Expr expr = QN_TRY(parse_expr_with_in());
  // Labels and the TypeScript declarations that start with a plain word can only be told apart
  // after the identifier has been read. A none statement means that no such form was found and the
  // identifier is an ordinary expression.
  if (expr.kind == Expr::Kind::Ident) {
    Stmt s = QN_TRY(parse_stmt_after_ident_expr(start, expr, decorators));
    if (!s.is_none()) return s;
  }
  // Only `;` is consumed. A `}` stays for the enclosing block, and a token after a line break
  // starts the next statement: for `a` and `b` on two lines, `b` carries had_line_break and ends
  // the statement `a`.
  if (eat(K::Semi) || is(K::RBrace) || is(K::EndOfFile) || current.had_line_break) {
    return Stmt::Expr(alloc(ExprStmt{.span = span_from(start), .expr = expr}));
  }
  return finish_unterminated_expr_stmt(start, expr);
}

// Called with the token after the identifier as the current one. The return value has three
// outcomes: a failure, a finished statement, or a none statement that tells the caller to go on
// with its own terminator check.
Result<Stmt> Parser::parse_stmt_after_ident_expr(SourcePos start, Expr expr,
                                                 Decorators decorators) {
  Ident* id = expr.as_Ident();
  if (is(K::Colon)) {
    // a: for (;;) break a;
    bump();
    return parse_labeled_stmt(*id);
  }
  // Here `interface` is taken as a name, which strict code forbids. In sloppy code the error is
  // not dropped but held among the module-mode errors, which count once the file turns out to be a
  // module.
  if (id->sym == "interface" && current.had_line_break) {
    // interface
    // I {}
    emit_strict_mode_error(
        id->span.lo, id->span.hi,
        SyntaxError::with_atom(SyntaxErrorKind::InvalidIdentInStrict, id->sym));
    eat(K::Semi);
    return Stmt::Expr(alloc(ExprStmt{.span = span_from(start), .expr = expr}));
  }
  if (is_ts()) {
    // declare const x: T;   namespace N {}   abstract class C {}
    Decl d = QN_TRY(parse_ts_decl_from_word(*id, decorators));
    if (!d.is_none()) return decl_stmt(*this, d);
    // Reached only when parse_ts_decl_from_word found no declaration. The modifier is reported and
    // then ignored, so the interface after it still gets into the tree, with its start at the
    // modifier.
    if ((id->sym == "abstract" || id->sym == "public" || id->sym == "static") &&
        is(K::InterfaceKw)) {
      // public interface I {}
      bump();
      emit_error(id->span, SyntaxErrorKind::TS2427);
      TsInterfaceDecl* i = QN_TRY(parse_interface_decl(start));
      return decl_stmt(*this, Decl::TsInterface(i));
    }
  }
  return Stmt{};
}

// Two ways out: a stray binary operator is reported and the parse goes on with `expr` as the left
// operand, so the statement survives. For any other token the statement fails, with the span of
// the expression added to the error.
Result<Stmt> Parser::finish_unterminated_expr_stmt(SourcePos start, Expr expr) {
  if (is_stray_binary_op(current.kind)) {
    emit_error(current.span(), SyntaxErrorKind::TS1005);
    expr = QN_TRY(parse_bin_ops_with_in(expr));
    return Stmt::Expr(alloc(ExprStmt{.span = span_from(start), .expr = expr}));
  }
  // a b
  return fail_here(
      SyntaxError::with_span(SyntaxErrorKind::ExpectedSemiForExprStmt, expr_span(expr)));
}

// ---- Blocks ------------------------------------------------------------------------------------

Result<BlockStmt*> Parser::parse_block(bool allow_directives) {
  QN_PARSE_GUARD();
  SourcePos start = current.lo;
  QN_TRY(expect_token(K::LBrace));
  List<Stmt> stmts;
  {
    // The second argument names the flags to clear. The statements between the braces are not at
    // the top level, and parse_await_stmt tests that flag.
    CtxScope scope = ctx_scope(0, ctx::TopLevel);
    stmts = QN_TRY(parse_stmt_list_with_directives(allow_directives));
  }
  return alloc(BlockStmt{.span = span_from(start), .ctxt = ContextMark{}, .stmts = stmts});
}

Result<BlockStmt*> Parser::parse_block_stmt() {
  // Directives are off, so a leading "use strict" in a plain block is an ordinary string
  // expression.
  CtxScope scope = ctx_scope(ctx::UsingAllowedHere);
  return parse_block(false);
}

// ---- Simple statements -------------------------------------------------------------------------

Result<Stmt> Parser::parse_return_stmt(SourcePos start) {
  bump();
  Expr arg;
  // A line break ends the statement: `return` with `x` on the next line returns nothing, and `x`
  // becomes a statement of its own. `arg` then stays none.
  if (!is(K::RBrace) && !is(K::Semi) && !is(K::EndOfFile) && !current.had_line_break) {
    arg = QN_TRY(parse_expr_with_in());
  }
  QN_TRY(expect_semicolon());
  ReturnStmt* r = alloc(ReturnStmt{.span = span_from(start), .arg = arg});
  // Checked after the statement is complete so that the error can cover all of it. The node is
  // returned in either case.
  if (!has_ctx(ctx::InFunctionBody) && !has_syntax(syntax::ReturnAnywhere)) {
    emit_error(r->span, SyntaxErrorKind::ReturnNotAllowed);
  }
  return Stmt::Return(r);
}

Result<Stmt> Parser::parse_break_continue_stmt(SourcePos start, bool is_break) {
  bump();
  Ident* label = nullptr;
  if (is(K::Semi)) {
    // break;   and "break <line break> ;": a semicolon on the next line still ends this
    // statement (no semicolon is inserted before a token the grammar allows), so that
    // "if (a) break\n; else b" keeps its else
    bump();
  } else if (is(K::RBrace) || is(K::EndOfFile) || current.had_line_break) {
    // break }   break <line break> label
  } else {
    // break outer;   In a generator `yield` names no label, in an async function `await` none.
    if (is(K::YieldKw) && has_ctx(ctx::InGenerator))
      return fail_here(SyntaxErrorKind::ExpectedIdent);
    // The argument says whether `await` may serve as the label name, which holds only outside
    // async functions.
    Ident id = QN_TRY(parse_ident(!has_ctx(ctx::InAsync)));
    label = alloc(id);
    QN_TRY(expect_semicolon());
  }
  Span span = span_from(start);
  auto in_scope = [&](Atom name) {
    for (const Atom& l : state.labels) {
      if (l == name) return true;
    }
    return false;
  };
  if (is_break) {
    // At most one error comes out. An unknown label gives TS1116 whatever the context; TS1105 is
    // for a break without a label, or with a known one, where break is not allowed.
    if (label == nullptr || in_scope(label->sym)) {
      if (!has_ctx(ctx::BreakAllowed)) emit_error(span, SyntaxErrorKind::TS1105);
    } else {
      emit_error(span, SyntaxErrorKind::TS1116);
    }
    return Stmt::Break(alloc(BreakStmt{.span = span, .label = label}));
  }
  // The order differs from break: the context is tested first, so `continue x` outside a loop
  // gives TS1115 even if `x` is unknown, and TS1107 appears only where continue is allowed.
  if (!has_ctx(ctx::ContinueAllowed)) {
    emit_error(span, SyntaxErrorKind::TS1115);
  } else if (label != nullptr && !in_scope(label->sym)) {
    emit_error(span, SyntaxErrorKind::TS1107);
  }
  return Stmt::Continue(alloc(ContinueStmt{.span = span, .label = label}));
}

Result<Stmt> Parser::parse_throw_stmt(SourcePos start) {
  bump();
  // throw
  // new Error()
  if (current.had_line_break) return fail_here(SyntaxErrorKind::LineBreakInThrow);
  Expr arg;
  {
    CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
    arg = QN_TRY(parse_expr());
  }
  QN_TRY(expect_semicolon());
  return Stmt::Throw(alloc(ThrowStmt{.span = span_from(start), .arg = arg}));
}

Result<Stmt> Parser::parse_do_while_stmt(SourcePos start) {
  bump();
  Stmt body;
  {
    // The inner braces end the scope after the body, so the break and continue flags do not reach
    // the test expression.
    CtxScope scope = ctx_scope(ctx::BreakAllowed | ctx::ContinueAllowed, ctx::TopLevel);
    body = QN_TRY(parse_nested_stmt());
  }
  QN_TRY(expect_token(K::WhileKw));
  QN_TRY(expect_token(K::LParen));
  Expr test = QN_TRY(parse_expr_with_in());
  QN_TRY(expect_token(K::RParen));
  // do x(); while (a) y();   The `;` is optional even on the same line.
  eat(K::Semi);
  return Stmt::DoWhile(alloc(DoWhileStmt{.span = span_from(start), .test = test, .body = body}));
}

Result<Stmt> Parser::parse_with_stmt(SourcePos start) {
  // Both reports come before bump(), while the current token is still `with`. Neither stops the
  // parse, and the strict-mode one is held back when the code is not strict.
  if (is_ts()) emit_error(current.span(), SyntaxErrorKind::TS2410);
  emit_strict_mode_error(current.span(), SyntaxErrorKind::WithInStrict);
  bump();
  QN_TRY(expect_token(K::LParen));
  Expr obj;
  {
    CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
    obj = QN_TRY(parse_expr());
  }
  QN_TRY(expect_token(K::RParen));
  Stmt body;
  {
    // Only TopLevel is cleared. The break and continue flags pass through, so `while (a) with (b)
    // break;` is accepted.
    CtxScope scope = ctx_scope(0, ctx::TopLevel);
    body = QN_TRY(parse_nested_stmt());
  }
  return Stmt::With(alloc(WithStmt{.span = span_from(start), .obj = obj, .body = body}));
}

// ---- Frames of for, switch and try -------------------------------------------------------------

Result<Stmt> Parser::parse_for_stmt(SourcePos start) {
  bump();
  std::optional<Span> await_span;
  if (is(K::AwaitKw)) await_span = bump();  // for await (x of y)
  QN_TRY(expect_token(K::LParen));
  ForHeadParts head;
  {
    // A plain `for` clears the await flag instead of just not setting it, since it may stand in a
    // function nested inside the head of an outer `for await`. The scope ends before the body is
    // parsed.
    CtxScope scope = await_span ? ctx_scope(ctx::InForHead | ctx::InForAwaitHead)
                                : ctx_scope(ctx::InForHead, ctx::InForAwaitHead);
    head = QN_TRY(parse_for_head());
  }
  QN_TRY(expect_token(K::RParen));
  // The body is read before the head kind is examined, so a misplaced `await` fails the statement
  // only after the whole loop has been consumed; the failure then points back at the `await`.
  Stmt body = QN_TRY(parse_loop_body());
  Span span = span_from(start);
  switch (head.kind) {
    case ForHeadParts::Kind::Of:
      return Stmt::ForOf(alloc(ForOfStmt{.span = span,
                                         .is_await = await_span.has_value(),
                                         .left = head.left,
                                         .right = head.right,
                                         .body = body}));
    case ForHeadParts::Kind::In:
      // for await (x in y)
      if (await_span) return fail_at(*await_span, SyntaxErrorKind::AwaitForStmt);
      return Stmt::ForIn(
          alloc(ForInStmt{.span = span, .left = head.left, .right = head.right, .body = body}));
    case ForHeadParts::Kind::Classic:
      break;
  }
  // for await (;;)
  if (await_span) return fail_at(*await_span, SyntaxErrorKind::AwaitForStmt);
  return Stmt::For(alloc(ForStmt{
      .span = span, .init = head.init, .test = head.test, .update = head.update, .body = body}));
}

Result<Stmt> Parser::parse_switch_stmt(SourcePos start) {
  bump();
  QN_TRY(expect_token(K::LParen));
  Expr discriminant;
  {
    CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
    discriminant = QN_TRY(parse_expr());
  }
  QN_TRY(expect_token(K::RParen));
  QN_TRY(expect_token(K::LBrace));
  // Stops in front of the closing brace, which the next step expects.
  List<SwitchCase> cases = QN_TRY(parse_switch_cases());
  QN_TRY(expect_token(K::RBrace));
  return Stmt::Switch(
      alloc(SwitchStmt{.span = span_from(start), .discriminant = discriminant, .cases = cases}));
}

Result<Stmt> Parser::parse_try_stmt(SourcePos start) {
  bump();
  BlockStmt* block = QN_TRY(parse_block(false));
  CatchClause* handler = QN_TRY(parse_catch_clause());
  BlockStmt* finalizer = QN_TRY(parse_finally_block());
  // Both parsers return null when their clause is absent. The error has an empty span at the token
  // where a clause was expected, and the node is still built, so a TryStmt can have both pointers
  // null.
  if (handler == nullptr && finalizer == nullptr) {
    // try {}
    emit_error(Span{current.lo, current.lo}, SyntaxErrorKind::TS1005);
  }
  return Stmt::Try(alloc(TryStmt{
      .span = span_from(start), .block = block, .handler = handler, .finalizer = finalizer}));
}

Result<Stmt> Parser::parse_stray_clause() {
  // catch (e) {}   finally {}   without a `try` before them
  Span kw = current.span();
  // The clauses are parsed only to move past their tokens, and their nodes are thrown away. What
  // remains is an Invalid expression that covers the keyword alone, which is why its span is taken
  // first.
  emit_error(kw, SyntaxErrorKind::TS1005);
  if (is(K::CatchKw)) (void)parse_catch_clause();
  (void)parse_finally_block();
  return Stmt::Expr(alloc(ExprStmt{.span = kw, .expr = Expr::Invalid(alloc(Invalid{.span = kw}))}));
}

}  // namespace quern
