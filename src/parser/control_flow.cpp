// Control flow: nested statement positions, `if` with its else chain, `while`, labelled
// statements, switch clauses and the `catch` and `finally` clauses of `try`.

#include "parser/parser.h"

namespace quern {

namespace {
using K = TokenKind;
}  // namespace

Result<Stmt> Parser::parse_sub_stmt(bool decls_allowed) {
  SourcePos start = current.lo;
  Decorators decorators;
  if (is(K::At)) decorators = QN_TRY(parse_decorators(true));
  if (is(K::ImportKw) || is(K::ExportKw)) {
    // if (a) import("b");   if (a) export default 1;
    return parse_import_export_in_stmt_position(decorators);
  }
  CtxScope scope = ctx_scope(ctx::UsingAllowedHere, ctx::ExpectConditionalColon);
  return parse_stmt(start, decls_allowed, decorators);
}

Result<Stmt> Parser::parse_nested_stmt() { return parse_sub_stmt(false); }

Result<Stmt> Parser::parse_case_stmt() { return parse_sub_stmt(true); }

Result<Stmt> Parser::parse_loop_body() {
  CtxScope scope = ctx_scope(ctx::BreakAllowed | ctx::ContinueAllowed, ctx::TopLevel);
  return parse_nested_stmt();
}

// ---- if ----------------------------------------------------------------------------------------

Result<IfStmt*> Parser::parse_if_head_and_cons() {
  Span if_span = bump();
  QN_TRY(expect_token(K::LParen));
  Result<Expr> test = [&] {
    CtxScope scope = ctx_scope(ctx::InOperatorAllowed, ctx::SkipElseClause);
    return parse_expr();
  }();
  if (!test.ok()) {
    Error* inner = test.error();
    return fail_labelled(inner, if_span, "Tried to parse the condition for an if statement",
                         false);
  }
  QN_TRY(expect_token(K::RParen));
  Stmt cons;
  {
    CtxScope scope = ctx_scope(0, ctx::TopLevel | ctx::SkipElseClause);
    cons = QN_TRY(parse_nested_stmt());
  }
  return alloc(IfStmt{.span = span_from(if_span.lo), .test = test.value(), .cons = cons});
}

Result<Stmt> Parser::parse_if_stmt() {
  // An inner `if` of an else chain is parsed with SkipElseClause set, so that it leaves the
  // `else` after its branch to this loop: `else if` chains of any length take no recursion.
  bool skip_else = has_ctx(ctx::SkipElseClause);
  IfStmt* outer = QN_TRY(parse_if_head_and_cons());
  if (skip_else || !is(K::ElseKw)) return Stmt::If(outer);

  IfStmt* innermost = outer;
  while (eat(K::ElseKw)) {
    if (is(K::IfKw)) {
      // else if (b) ...
      IfStmt* next;
      {
        CtxScope scope = ctx_scope(ctx::SkipElseClause);
        next = QN_TRY(parse_if_head_and_cons());
      }
      innermost->alt = Stmt::If(next);
      innermost = next;
      continue;
    }
    // else ...
    Stmt alt;
    {
      CtxScope scope = ctx_scope(0, ctx::TopLevel | ctx::SkipElseClause);
      alt = QN_TRY(parse_nested_stmt());
    }
    innermost->alt = alt;
    break;
  }
  // Every `if` of the chain ends where the chain ends.
  SourcePos hi = prev_span.hi;
  for (IfStmt* s = outer; s != nullptr; s = s->alt.as_If()) s->span.hi = hi;
  return Stmt::If(outer);
}

// ---- while -------------------------------------------------------------------------------------

Result<Stmt> Parser::parse_while_stmt(SourcePos start) {
  bump();
  QN_TRY(expect_token(K::LParen));
  Expr test = QN_TRY(parse_expr_with_in());
  QN_TRY(expect_token(K::RParen));
  Stmt body;
  {
    CtxScope scope = ctx_scope(ctx::BreakAllowed | ctx::ContinueAllowed, ctx::TopLevel);
    body = QN_TRY(parse_nested_stmt());
  }
  return Stmt::While(alloc(WhileStmt{.span = span_from(start), .test = test, .body = body}));
}

// ---- Labels ------------------------------------------------------------------------------------

namespace {

// Keeps a label in scope while its body is parsed, on success and failure alike (a failure can
// be caught by a speculative attempt, after which the label must be gone).
class LabelScope {
 public:
  LabelScope(std::vector<Atom>& labels, Atom name) : labels_(labels), name_(name) {
    labels_.push_back(name);
  }
  LabelScope(const LabelScope&) = delete;
  LabelScope& operator=(const LabelScope&) = delete;
  ~LabelScope() {
    for (size_t i = labels_.size(); i > 0; i--) {
      if (labels_[i - 1] == name_) {
        labels_.erase(labels_.begin() + static_cast<std::ptrdiff_t>(i - 1));
        return;
      }
    }
  }

 private:
  std::vector<Atom>& labels_;
  Atom name_;
};

}  // namespace

Result<Stmt> Parser::parse_labeled_stmt(Ident label) {
  CtxScope scope = ctx_scope(ctx::BreakAllowed, ctx::UsingAllowedHere);
  // a: a: x;   One report per labelled statement whose name is already in scope, however many
  // times it is: a report per equal label would make `a: a: a: ...` quadratic in errors.
  bool duplicate = false;
  for (const Atom& l : state.labels) {
    if (l == label.sym) {
      duplicate = true;
      break;
    }
  }
  Stmt body;
  {
    LabelScope in_scope(state.labels, label.sym);
    if (is(K::FunctionKw)) {
      // a: function f() {}
      Decl d = QN_TRY(parse_fn_decl(Decorators{}, std::nullopt));
      if (FnDecl* f = d.as_Fn()) {
        Span fn_span = f->function->span;
        if (has_ctx(ctx::Strict)) emit_error(fn_span, SyntaxErrorKind::LabelledFunctionInStrict);
        if (f->function->is_generator || f->function->is_async) {
          emit_error(fn_span, SyntaxErrorKind::LabelledGeneratorOrAsync);
        }
      }
      body = Stmt::Decl(alloc(d));
    } else {
      CtxScope nested = ctx_scope(0, ctx::TopLevel);
      body = QN_TRY(parse_nested_stmt());
    }
  }
  if (duplicate) {
    emit_error(label.span, SyntaxError::with_atom(SyntaxErrorKind::DuplicateLabel, label.sym));
  }
  return Stmt::Labeled(
      alloc(LabeledStmt{.span = span_from(label.span.lo), .label = label, .body = body}));
}

// ---- switch clauses ----------------------------------------------------------------------------

Result<List<SwitchCase>> Parser::parse_switch_cases() {
  CtxScope scope = ctx_scope(ctx::BreakAllowed);
  ListBuilder<SwitchCase> cases(*this);
  std::optional<Span> default_span;
  while (is(K::CaseKw) || is(K::DefaultKw)) {
    bool is_case = is(K::CaseKw);
    Span kw = bump();
    Expr test;
    if (is_case) {
      // case 1:
      CtxScope in = ctx_scope(ctx::InOperatorAllowed);
      test = QN_TRY(parse_expr());
    } else if (default_span) {
      // default: a; case 1: default:
      return fail_here(SyntaxError::with_span(SyntaxErrorKind::MultipleDefault, *default_span));
    } else {
      default_span = kw;
    }
    QN_TRY(expect_token(K::Colon));
    List<Stmt> stmts;
    {
      // Destroyed before the case is pushed: a builder's end truncates the scratch stack.
      ListBuilder<Stmt> cons(*this);
      while (!is(K::RBrace) && !is(K::CaseKw) && !is(K::DefaultKw)) {
        Stmt s;
        {
          CtxScope nested = ctx_scope(0, ctx::TopLevel);
          s = QN_TRY(parse_case_stmt());
        }
        cons.push(s);
      }
      stmts = cons.finish(arena());
    }
    cases.push(SwitchCase{.span = span_from(kw.lo), .test = test, .cons = stmts});
  }
  return cases.finish(arena());
}

// ---- try clauses -------------------------------------------------------------------------------

Result<CatchClause*> Parser::parse_catch_clause() {
  if (!is(K::CatchKw)) return static_cast<CatchClause*>(nullptr);
  SourcePos start = bump().lo;
  Pat param;
  if (eat(K::LParen)) {
    // catch (e)   catch ({ message })   catch (let)
    param = QN_TRY(parse_binding_pattern(false));
    if (is_ts() && is(K::Colon)) {
      // catch (e: unknown)
      SourcePos colon = bump().lo;
      TsType type;
      {
        CtxScope scope = ctx_scope(ctx::InTypeContext, ctx::NoConditionalTypes);
        type = QN_TRY(parse_type(current.lo));
      }
      TsTypeAnn* ann = alloc(TsTypeAnn{.span = span_from(colon), .type_ann = type});
      if (BindingIdent* b = param.as_Ident()) {
        b->type_ann = ann;
      } else if (ArrayPat* a = param.as_Array()) {
        a->type_ann = ann;
      } else if (ObjectPat* o = param.as_Object()) {
        o->type_ann = ann;
      }
    }
    QN_TRY(expect_token(K::RParen));
  }
  BlockStmt* body = QN_TRY(parse_block(false));
  return alloc(CatchClause{.span = span_from(start), .param = param, .body = body});
}

Result<BlockStmt*> Parser::parse_finally_block() {
  if (!eat(K::FinallyKw)) return static_cast<BlockStmt*>(nullptr);
  return parse_block(false);
}

}  // namespace quern
