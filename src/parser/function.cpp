// Functions: declarations, expressions, the shared parameter-and-body parser, and the body
// parsers of functions and arrows.

#include "parser/parser.h"

namespace quern {

namespace {
// Together with kind_clear_bits this puts InAsync and InGenerator each into exactly one of the two
// masks. An async function that is no generator sets InAsync and clears InGenerator, whatever
// surrounds it.
constexpr ContextFlags kind_bits(bool is_async, bool is_generator) {
  return (is_async ? ctx::InAsync : 0) | (is_generator ? ctx::InGenerator : 0);
}
// The bits that a function of the given kind clears: its own kind decides InAsync and
// InGenerator, whatever the enclosing code had.
constexpr ContextFlags kind_clear_bits(bool is_async, bool is_generator) {
  return (is_async ? 0 : ctx::InAsync) | (is_generator ? 0 : ctx::InGenerator);
}
}  // namespace

// ---- Declarations and expressions --------------------------------------------------------------

Result<Decl> Parser::parse_fn_decl(Decorators decorators, std::optional<SourcePos> async_start) {
  NamedFunction nf = QN_TRY(parse_fn(async_start, decorators, false, true));
  // With a required name parse_fn_name either fails or returns one, so this test merely protects
  // the dereference below.
  if (nf.ident == nullptr) return fail_here(SyntaxErrorKind::ExpectedIdent);
  return Decl::Fn(alloc(FnDecl{.ident = *nf.ident, .declare = false, .function = nf.function}));
}

Result<Decl> Parser::parse_async_fn_decl(Decorators decorators) {
  if (!is(TokenKind::AsyncKw)) return fail_expected_text("async");
  // Saved before `async` is consumed, so that the function's span includes the word. Passing it on
  // is also what makes parse_fn treat the function as async.
  SourcePos start = current.lo;
  bump();
  return parse_fn_decl(decorators, start);
}

Result<Expr> Parser::parse_fn_expr(std::optional<SourcePos> async_start, Decorators decorators) {
  // The name is optional here, and ident stays null for an anonymous function. A body is required,
  // unlike in a declaration.
  NamedFunction nf = QN_TRY(parse_fn(async_start, decorators, true, false));
  return Expr::Fn(alloc(FnExpr{.ident = nf.ident, .function = nf.function}));
}

// Must be called with `function` as the current token. async_start has two uses: its presence
// makes the function async, and its value is where the span begins.
Result<NamedFunction> Parser::parse_fn(std::optional<SourcePos> async_start, Decorators decorators,
                                       bool is_expression, bool name_required) {
  SourcePos start = async_start ? *async_start : current.lo;
  bump();  // function
  bool is_async = async_start.has_value();
  // function* g
  bool is_generator = eat(TokenKind::Star);

  std::optional<Ident> name;
  {
    // A declaration's name belongs to the enclosing scope, so it is read under the async and
    // generator state found there. The star of a declared function* yield() {} does not affect its
    // own name.
    ContextFlags set = 0;
    ContextFlags clear = ctx::SuperPropAllowed | ctx::InFieldInitializer;
    if (is_expression) {
      // (function* yield() {}) is an error: an expression's name follows its own kind
      set |= kind_bits(is_async, is_generator);
      clear |= kind_clear_bits(is_async, is_generator);
    }
    CtxScope scope = ctx_scope(set, clear);
    name = QN_TRY(parse_fn_name(name_required, false));
  }
  Ident* ident = name ? alloc(*name) : nullptr;

  // An ordinary function has its own `arguments` and no access to `super` properties. Were
  // InFieldInitializer kept, parse_primary_expr would report the valid class C { x = function() {
  // return arguments; } }.
  CtxScope scope =
      ctx_scope(0, ctx::SuperPropAllowed | ctx::InFieldInitializer | ctx::ExpectConditionalColon);
  return parse_fn_signature_and_body(ident, start, is_async, is_generator, is_expression,
                                     decorators);
}

// An empty optional means that there is no name and nothing was consumed, as for the `(` of an
// anonymous function; a failed Result means that a name was needed or was malformed.
Result<std::optional<Ident>> Parser::parse_fn_name(bool required, bool disallow_let) {
  if (required) {
    BindingIdent b = QN_TRY(parse_binding_ident(disallow_let));
    return std::optional<Ident>(b.id);
  }
  if (is_word() && !is_keyword_reserved_in_ctx(current.kind, lexer.ctx)) {
    BindingIdent b = QN_TRY(parse_binding_ident(disallow_let));
    return std::optional<Ident>(b.id);
  }
  if (is_ts() && is(TokenKind::ThisKw)) {
    // (function this() {}): a name "this" that stays current, so that the `(` test fails on it
    return std::optional<Ident>(Ident{
        .span = current.span(), .ctxt = {}, .sym = Atom::inline_text("this"), .optional = false});
  }
  return std::optional<Ident>();
}

Result<NamedFunction> Parser::parse_fn_signature_and_body(Ident* ident, SourcePos start,
                                                          bool is_async, bool is_generator,
                                                          bool is_expression,
                                                          Decorators decorators) {
  // The kind holds for the whole signature and the body, so `await` and `yield` in parameters are
  // read by this function's kind and not by that of the enclosing one.
  CtxScope scope =
      ctx_scope(kind_bits(is_async, is_generator), kind_clear_bits(is_async, is_generator));
  Function* f = QN_TRY(parse_fn_params_and_body(decorators, start, is_async, is_generator));
  // (function () ;) has no body, which only a declaration may lack
  if (is_expression && f->body == nullptr) return fail_unexpected("{");
  return NamedFunction{.ident = ident, .function = f};
}

// ---- Parameters and body -----------------------------------------------------------------------

Result<Function*> Parser::parse_fn_params_and_body_sync(Decorators decorators, SourcePos start,
                                                        bool is_generator) {
  // parse_fn_params_and_body sets the kind itself for the parameters and the body. This outer
  // scope extends it to the type parameters and the return type.
  CtxScope scope = ctx_scope(kind_bits(false, is_generator), kind_clear_bits(false, is_generator));
  return parse_fn_params_and_body(decorators, start, false, is_generator);
}

Result<Function*> Parser::parse_fn_params_and_body_async(Decorators decorators, SourcePos start,
                                                         bool is_generator) {
  CtxScope scope = ctx_scope(kind_bits(true, is_generator), kind_clear_bits(true, is_generator));
  return parse_fn_params_and_body(decorators, start, true, is_generator);
}

// Simple means that each parameter is a plain identifier. A pattern {a}, a default a = 1 or a rest
// ...a makes the list non-simple, and an empty list is simple.
bool Parser::params_are_simple(const List<Param>& params) {
  for (const Param& p : params) {
    if (p.pat.kind != PatKind::Ident) return false;
  }
  return true;
}

void Parser::report_defaults_without_body(const List<Param>& params) {
  if (!is_ts()) return;
  for (const Param& p : params) {
    // function f(a = 1): void;
    if (p.pat.kind == PatKind::Assign) emit_error(pat_span(p.pat), SyntaxErrorKind::TS2371);
  }
}

Result<Function*> Parser::parse_fn_params_and_body(Decorators decorators, SourcePos start,
                                                   bool is_async, bool is_generator) {
  TsTypeParamDecl* type_params = nullptr;
  if (is_ts() && is(TokenKind::LAngle)) {
    // function f<T>(x: T)
    CtxScope scope = ctx_scope(ctx::InTypeContext);
    type_params = QN_TRY(parse_type_params(false, true));
  }
  if (!is(TokenKind::LParen)) return fail_expected(TokenKind::LParen);
  bump();
  List<Param> params;
  {
    // InFunctionBody is cleared because the parameters come before the body, even when the
    // function itself is nested in another body.
    CtxScope scope = ctx_scope(ctx::InParamList | kind_bits(is_async, is_generator),
                               ctx::InFunctionBody | kind_clear_bits(is_async, is_generator));
    params = QN_TRY(parse_formal_params());
  }
  if (!is(TokenKind::RParen)) return fail_expected(TokenKind::RParen);
  bump();
  TsTypeAnn* return_type = nullptr;
  if (is_ts() && is(TokenKind::Colon)) {
    // function f(): T
    return_type = QN_TRY(parse_return_type_in_type_ctx(TokenKind::Colon));
  }
  // Null is a valid result: a TypeScript signature without a body. The parameters' simplicity is
  // passed along because a "use strict" directive in the body is illegal when they are not simple.
  BlockStmt* body = QN_TRY(parse_fn_body(is_async, is_generator, params_are_simple(params)));
  if (body == nullptr) report_defaults_without_body(params);
  return alloc(Function{.params = params,
                        .decorators = decorators,
                        .span = span_from(start),
                        .ctxt = {},
                        .body = body,
                        .is_generator = is_generator,
                        .is_async = is_async,
                        .type_params = type_params,
                        .return_type = return_type});
}

Result<BlockStmt*> Parser::parse_fn_body(bool is_async, bool is_generator, bool params_are_simple) {
  QN_PARSE_GUARD();
  if (has_ctx(ctx::InAmbient) && is_ts() && is(TokenKind::LBrace)) {
    // declare function f() {}
    emit_error(current.span(), SyntaxErrorKind::TS1183);
  }
  // A `break` or `continue` cannot reach a loop outside the function, so both permissions end
  // here; loops within the body have to grant them anew. InNonArrowFunction is one of the contexts
  // that parse_new_expr accepts for new.target.
  CtxScope scope =
      ctx_scope(ctx::InFunctionBody | ctx::InNonArrowFunction | kind_bits(is_async, is_generator),
                ctx::TopLevel | ctx::BreakAllowed | ctx::ContinueAllowed | ctx::InClassStaticBlock |
                    kind_clear_bits(is_async, is_generator));
  return parse_fn_body_block(params_are_simple);
}

Result<BlockStmt*> Parser::parse_fn_body_block(bool params_are_simple) {
  FunctionStateScope fresh_state(*this);
  // In TypeScript a missing body succeeds with null. A `;` is consumed as part of the signature,
  // while `}`, the end of input or a token on a new line stays current. Other languages go
  // directly to parse_block, which has to find the brace.
  if (is_ts() && !is(TokenKind::LBrace)) {
    // function f(): void;
    if (is(TokenKind::Semi)) {
      bump();
      return static_cast<BlockStmt*>(nullptr);
    }
    // function f()  followed by a line break, `}` or the end of input
    if (is(TokenKind::RBrace) || is(TokenKind::EndOfFile) || current.had_line_break) {
      return static_cast<BlockStmt*>(nullptr);
    }
    // function f() x  fails on the missing `{` below
  }
  BlockStmt* body;
  {
    // The braces end any ban on `in` from outside, so a function inside the head of a for loop may
    // use the operator in its body.
    CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
    body = QN_TRY(parse_block(true));
  }
  if (!params_are_simple) check_directives_of_non_simple_params(*body);
  return body;
}

// Walks the leading string statements and stops at the first statement of another sort. In { "a";
// "use strict"; } the second one is reported; after f(); the same string is an ordinary
// expression. At most one error is emitted.
void Parser::check_directives_of_non_simple_params(const BlockStmt& body) {
  for (const Stmt& s : body.stmts) {
    const ExprStmt* es = s.as_Expr();
    if (es == nullptr) return;
    const Lit* lit = es->expr.as_Lit();
    if (lit == nullptr || lit->as_Str() == nullptr) return;
    // function f({a}) { "use strict"; }
    if (is_use_strict_directive(s)) {
      emit_error(es->span, SyntaxErrorKind::IllegalLanguageModeDirective);
      return;
    }
  }
}

Result<BlockStmtOrExpr> Parser::parse_arrow_body(bool is_async, bool params_are_simple) {
  QN_PARSE_GUARD();
  if (has_ctx(ctx::InAmbient) && is_ts() && is(TokenKind::LBrace)) {
    emit_error(current.span(), SyntaxErrorKind::TS1183);
  }
  // new.target in an arrow follows the enclosing function: InNonArrowFunction stays as it is
  CtxScope scope = ctx_scope(ctx::InFunctionBody | kind_bits(is_async, false),
                             ctx::TopLevel | ctx::BreakAllowed | ctx::ContinueAllowed |
                                 ctx::InClassStaticBlock | kind_clear_bits(is_async, false));
  FunctionStateScope fresh_state(*this);
  if (is(TokenKind::LBrace)) {
    // () => { "use strict"; } has no directive prologue: the body stays sloppy
    BlockStmt* body = QN_TRY(parse_block(false));
    if (!params_are_simple) check_directives_of_non_simple_params(*body);
    return BlockStmtOrExpr::BlockStmt(body);
  }
  // An expression body has no braces of its own, so the surrounding rule for `in` stays in force:
  // the scope above leaves InOperatorAllowed alone.
  Expr e = QN_TRY(parse_assignment_expr());
  return BlockStmtOrExpr::Expr(box(e));
}

// ---- Getters -----------------------------------------------------------------------------------

Result<Function*> Parser::parse_getter_function(Decorators decorators, SourcePos start,
                                                bool is_async, bool is_generator, Span get_span) {
  return parse_accessor_function(decorators, start, is_async, is_generator, get_span, false);
}

Result<Function*> Parser::parse_class_setter_function(Decorators decorators, SourcePos start,
                                                      bool is_async, bool is_generator,
                                                      Span set_span) {
  return parse_accessor_function(decorators, start, is_async, is_generator, set_span, true);
}

// Follows the same order as parse_fn_params_and_body, but checks the number of parameters as it
// reads them. word_span is the word `get` or `set`, where a wrong number is reported. The body may
// be null, as in a signature without one.
Result<Function*> Parser::parse_accessor_function(Decorators decorators, SourcePos start,
                                                  bool is_async, bool is_generator, Span word_span,
                                                  bool is_setter) {
  TsTypeParamDecl* type_params = nullptr;
  if (is_ts() && is(TokenKind::LAngle)) {
    // get x<T>()
    CtxScope scope = ctx_scope(ctx::InTypeContext);
    type_params = QN_TRY(parse_type_params(false, true));
  }
  if (!is(TokenKind::LParen)) return fail_expected(TokenKind::LParen);
  bump();
  List<Param> params;
  {
    CtxScope scope = ctx_scope(ctx::InParamList | kind_bits(is_async, is_generator),
                               ctx::InFunctionBody | kind_clear_bits(is_async, is_generator));
    // Both readers leave the `)` current, and both report a wrong count without failing, so the
    // accessor is still built.
    if (is_setter) {
      params = QN_TRY(parse_class_setter_params(word_span));
    } else {
      params = QN_TRY(parse_getter_params(word_span));
    }
  }
  if (!is(TokenKind::RParen)) return fail_expected(TokenKind::RParen);
  bump();
  TsTypeAnn* return_type = nullptr;
  if (is_ts() && is(TokenKind::Colon)) {
    return_type = QN_TRY(parse_return_type_in_type_ctx(TokenKind::Colon));
  }
  BlockStmt* body = QN_TRY(parse_fn_body(is_async, is_generator, params_are_simple(params)));
  // set x(v = 1);
  if (body == nullptr) report_defaults_without_body(params);
  return alloc(Function{.params = params,
                        .decorators = decorators,
                        .span = span_from(start),
                        .ctxt = {},
                        .body = body,
                        .is_generator = is_generator,
                        .is_async = is_async,
                        .type_params = type_params,
                        .return_type = return_type});
}

namespace {
// TypeScript lets a leading `this` parameter declare the type of `this`. It receives no argument,
// so the accessor checks below do not count it.
bool is_this_param(const Param& p) {
  const BindingIdent* b = p.pat.as_Ident();
  return b != nullptr && b->id.sym == std::string_view("this");
}
}  // namespace

Result<List<Param>> Parser::parse_getter_params(Span get_span) {
  List<Param> params = QN_TRY(parse_formal_params());
  for (const Param& p : params) {
    // get x(a) {}; get x(this) {} is fine
    if (!is_this_param(p)) {
      emit_error(get_span, SyntaxErrorKind::GetterParam);
      // One error is enough, however many parameters the getter has.
      break;
    }
  }
  return params;
}

Result<List<Param>> Parser::parse_class_setter_params(Span set_span) {
  List<Param> params = QN_TRY(parse_formal_params());
  size_t count = 0;
  for (const Param& p : params) {
    if (!is_this_param(p)) count++;
  }
  // set x() {}, set x(a, b) {}; set x(this, a) {} is fine
  if (count != 1) emit_error(set_span, SyntaxErrorKind::SetterParam);
  // A lone rest parameter passes the test above, since set x(...a) has a count of 1, so it needs
  // an error of its own. The check for an empty list must come before params[0] is read.
  if (!params.empty() && params[0].pat.kind == PatKind::Rest) {
    // set x(...a) {}
    emit_error(pat_span(params[0].pat), SyntaxErrorKind::RestPatInSetter);
  }
  return params;
}

}  // namespace quern
