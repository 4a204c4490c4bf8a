// Parenthesised expressions, sequences in parentheses, calls of a function named async and arrow
// functions: the list after "(" is parsed once as a cover grammar and what follows ")" decides
// how its items are read. Also the one-parameter arrow after an identifier, the async forms, the
// TypeScript generic arrow and the type arguments of a new expression.

#include "parser/parser.h"

namespace quern {

namespace {

using K = TokenKind;

// Attempts and reusable parses, one tag each (the memo and the reuse table tell them apart).
constexpr AttemptTag kConditionalArrow{"arrow in a conditional branch"};
constexpr AttemptTag kConditionalAsyncArrow{"async arrow in a conditional branch"};
constexpr AttemptTag kReturnType{"arrow return type"};
constexpr AttemptTag kGenericArrow{"generic arrow"};
constexpr AttemptTag kGenericAsyncArrow{"generic async arrow"};
constexpr AttemptTag kTypeArgsThenParen{"type arguments before ("};
// Reuse tags: one per combination of the arguments that the parse depends on.
constexpr AttemptTag kReuseParen[4] = {
    {"( ... )"}, {"( ... ) arrow"}, {"async ( ... )"}, {"async ( ... ) arrow"}};
constexpr AttemptTag kReuseIdentArrow[2] = {{"x =>"}, {"async x =>"}};
constexpr AttemptTag kReuseGenericArrow{"<T>( ... ) =>"};

// + - * / % < > | ^ &, and == to ??
bool is_binary_operator(K k) {
  uint8_t c = code(k);
  return (c >= code(K::Plus) && c <= code(K::Amp)) ||
         (c >= code(K::EqEq) && c <= code(K::QuestionQuestion));
}

}  // namespace

Failure Parser::fail_span(Span span, SyntaxError kind) {
  Error* e = make_error(span, kind);
  record_pending_lexing_error();
  return Failure{e};
}

Failure Parser::fail_span(Span span, SyntaxErrorKind kind) {
  return fail_span(span, SyntaxError(kind));
}

bool Parser::arrow_params_are_simple(List<Pat> params) {
  for (const Pat& p : params) {
    if (p.kind != Pat::Kind::Ident) return false;
  }
  return true;
}

// ---- Reuse of finished parses ------------------------------------------------------------------

Parser::ParenReuseHit Parser::paren_reuse_lookup(const AttemptTag& tag) {
  if (paren_reuse_.empty() || !has_ctx(ctx::MuteErrors)) return {};
  auto it = paren_reuse_.find(ParenReuseKey{&tag, current.lo, lexer.ctx});
  if (it == paren_reuse_.end()) return {};
  const ParenReuseEntry& entry = *it->second;
  // The end state is restored from a copy, so that a token value holding an error is never
  // shared between two readings.
  Checkpoint end = entry.end;
  end.lexer.state.token_value = clone_token_value(arena(), entry.end.lexer.state.token_value);
  if (end.peeked.full) end.peeked.value = clone_token_value(arena(), entry.end.peeked.value);
  // A move forward over text that is not read again: no rollback, nothing spent.
  ContextFlags ctx_now = lexer.ctx;
  lexer.restore_lexer_checkpoint(end.lexer);
  restore_ctx(ctx_now);
  current = end.current;
  peeked = end.peeked;
  prev_span = end.prev_span;
  state.arrow_start = entry.arrow_start;
  lexer.token_flags = entry.token_flags;
  // A literal second reading would push the held-back lexer errors of its tokens once more, and
  // nested readings multiply that: 2^n copies of one error for n levels of nesting. Nothing is
  // pushed for a reused parse: each such error stands once for every time its text is lexed.
  if (entry.error != nullptr)
    return {.found = true, .error = clone_error_box(arena(), *entry.error)};
  return {.found = true, .expr = entry.expr, .args = entry.args};
}

Parser::ParenReuseMark Parser::paren_reuse_begin(const AttemptTag& tag) {
  ParenReuseMark m;
  // Outside speculation every position is parsed once (what follows a rollback is muted), and
  // with comments collected a rewind could not give them back.
  if (!has_ctx(ctx::MuteErrors) || lexer.placed_comments) return m;
  m.enabled = true;
  m.tag = &tag;
  m.pos = current.lo;
  m.ctx = lexer.ctx;
  const ErrorLists& lists = lexer.errors;
  m.errors = lists.errors.size();
  m.held = lists.module_only_errors.size();
  m.last_error = m.errors ? lists.errors[m.errors - 1] : nullptr;
  m.last_held = m.held ? lists.module_only_errors[m.held - 1] : nullptr;
  return m;
}

void Parser::paren_reuse_end(const ParenReuseMark& m, const Expr& result, Error* error,
                             List<ExprOrSpread> args) {
  if (!m.enabled || guard_tripped() || lexer.ctx != m.ctx) return;
  const ErrorLists& lists = lexer.errors;
  // The lists must have only grown at their ends (no move of the held-back errors, no rewind
  // behind the start) for the difference to be what this parse pushed.
  if (lists.errors.size() < m.errors || lists.module_only_errors.size() < m.held) return;
  if (m.errors && lists.errors[m.errors - 1] != m.last_error) return;
  if (m.held && lists.module_only_errors[m.held - 1] != m.last_held) return;
  auto* entry = alloc(ParenReuseEntry{});
  entry->expr = result;
  entry->args = args;
  entry->error = error;
  entry->end = save_checkpoint();
  entry->arrow_start = state.arrow_start;
  entry->token_flags = lexer.token_flags;
  auto tail = [&](const std::vector<Error*>& list, size_t from) {
    List<Error*> out;
    if (list.size() > from) {
      out.size = static_cast<uint32_t>(list.size() - from);
      out.data = arena().alloc_array<Error*>(out.size);
      for (uint32_t i = 0; i < out.size; i++) out.data[i] = list[from + i];
    }
    return out;
  };
  entry->errors = tail(lists.errors, m.errors);
  entry->held = tail(lists.module_only_errors, m.held);
  paren_reuse_.emplace(ParenReuseKey{m.tag, m.pos, m.ctx}, entry);
}

// ---- ( ... ) -----------------------------------------------------------------------------------

Result<Expr> Parser::parse_paren_or_arrow(bool can_be_arrow, std::optional<Span> async_span) {
  QN_PARSE_GUARD();
  // Finished parses are kept and found again only under MuteErrors (see paren_reuse_begin).
  if (!has_ctx(ctx::MuteErrors)) return parse_paren_or_arrow_uncached(can_be_arrow, async_span);
  return parse_paren_or_arrow_reused(can_be_arrow, async_span);
}

Result<Expr> Parser::parse_paren_or_arrow_reused(bool can_be_arrow,
                                                 std::optional<Span> async_span) {
  const AttemptTag& tag = kReuseParen[(async_span ? 2 : 0) + (can_be_arrow ? 1 : 0)];
  ParenReuseHit done = paren_reuse_lookup(tag);
  if (done.found) return done.error ? Result<Expr>(Failure{done.error}) : Result<Expr>(done.expr);
  ParenReuseMark mark = paren_reuse_begin(tag);
  Result<Expr> r = parse_paren_or_arrow_uncached(can_be_arrow, async_span);
  paren_reuse_end(mark, r.ok() ? r.value() : Expr{}, r.error());
  return r;
}

Result<Expr> Parser::parse_paren_or_arrow_uncached(bool can_be_arrow,
                                                   std::optional<Span> async_span) {
  SourcePos paren_start = current.lo;
  bool expect_colon = has_ctx(ctx::ExpectConditionalColon);
  ParenItemList list;
  {
    CtxScope scope = ctx_scope(ctx::InOperatorAllowed, ctx::ExpectConditionalColon);
    QN_TRY(parse_paren_items(list));
  }
  return finish_paren_or_arrow(list, paren_start, can_be_arrow, async_span, expect_colon);
}

std::optional<Expr> Parser::try_conditional_paren_arrow(const ParenItemList& list,
                                                        SourcePos start, bool is_async,
                                                        bool expect_colon) {
  const AttemptTag& tag = is_async ? kConditionalAsyncArrow : kConditionalArrow;
  if (paren_attempt_failed_before(tag)) return std::nullopt;
  SourcePos at = current.lo;
  ContextFlags at_ctx = lexer.ctx;
  std::optional<Expr> arrow = try_paren_arrow_in_conditional(list, start, is_async, expect_colon);
  if (!arrow) paren_remember_failed_attempt(tag, at, at_ctx);
  return arrow;
}

TsTypeAnn* Parser::try_arrow_return_type() {
  if (paren_attempt_failed_before(kReturnType)) return nullptr;
  SourcePos at = current.lo;
  ContextFlags at_ctx = lexer.ctx;
  Speculation attempt(*this);
  Result<TsTypeAnn*> rt = parse_return_type_in_type_ctx(K::Colon);
  if (rt.ok() && is(K::FatArrow)) {
    attempt.commit();
    return rt.value();
  }
  attempt.rollback();
  paren_remember_failed_attempt(kReturnType, at, at_ctx);
  return nullptr;
}

Result<Expr> Parser::finish_paren_or_arrow(const ParenItemList& list, SourcePos paren_start,
                                           bool can_be_arrow, std::optional<Span> async_span,
                                           bool expect_colon) {
  SourcePos start = async_span ? async_span->lo : paren_start;
  bool is_async = async_span.has_value();

  // c ? (a): T => a : b   the arrow with a return type as the consequent
  if (is_ts() && has_ctx(ctx::InConditional) && is(K::Colon)) {
    if (std::optional<Expr> arrow = try_conditional_paren_arrow(list, start, is_async, expect_colon)) {
      return *arrow;
    }
  }

  // (a): T => a
  TsTypeAnn* return_type = nullptr;
  if (!has_ctx(ctx::ExpectConditionalColon) && is_ts() && is(K::Colon)) {
    return_type = try_arrow_return_type();
  }

  bool has_pat = false;
  for (const ParenItem& item : list.items) has_pat |= item.is_pat;

  if (!has_pat && return_type == nullptr && !is(K::FatArrow)) {
    // ({a = 1})   a cover-initialised name that stays an expression
    for (const ParenItem& item : list.items) {
      ObjectLit* obj = item.expr.expr.as_Object();
      if (obj == nullptr) continue;
      for (const PropOrSpread& p : obj->props) {
        Prop* prop = p.as_Prop();
        if (prop == nullptr) continue;
        if (AssignProp* assign = prop->as_Assign())
          emit_error(assign->span, SyntaxErrorKind::AssignProperty);
      }
    }
    List<ExprOrSpread> exprs = paren_items_to_exprs(list.items);
    if (async_span) {
      // async (a, ...b)   a call of a function named async
      Expr callee = Expr::Ident(
          alloc(Ident{.span = *async_span, .sym = keyword_atom(K::AsyncKw), .optional = false}));
      return Expr::Call(call_node(
          CallExpr{.span = span_from(start), .callee = Callee::Expr(box(callee)), .args = exprs}));
    }
    if (exprs.empty()) {
      return fail_span(span_from(paren_start), SyntaxErrorKind::EmptyParenExpr);
    }
    for (const ExprOrSpread& e : exprs) {
      if (e.spread.present) return fail_span(expr_span(e.expr), SyntaxErrorKind::SpreadInParenExpr);
    }
    Expr inner = exprs[0].expr;
    if (exprs.size > 1) {
      ListBuilder<Expr> seq(*this);
      for (const ExprOrSpread& e : exprs) seq.push(e.expr);
      Span span{expr_span(exprs[0].expr).lo, expr_span(exprs[exprs.size - 1].expr).hi};
      inner = Expr::Seq(alloc(SeqExpr{.span = span, .exprs = seq.finish(arena())}));
    }
    return Expr::Paren(alloc(ParenExpr{.span = span_from(paren_start), .expr = inner}));
  }

  if (current.had_line_break) {
    return fail_span(span_from(start), SyntaxErrorKind::LineBreakBeforeArrow);
  }
  if (!can_be_arrow) return fail_span(span_from(start), SyntaxErrorKind::ArrowNotAllowed);
  if (!is(K::FatArrow)) return fail_expected(K::FatArrow);
  bump();
  List<Pat> params = QN_TRY(paren_items_to_params(list.items, list.trailing_comma, false));
  BlockStmtOrExpr body = QN_TRY(parse_arrow_body(is_async, arrow_params_are_simple(params)));
  Expr arrow = Expr::Arrow(alloc(ArrowExpr{.span = span_from(start),
                                           .params = params,
                                           .body = body,
                                           .is_async = is_async,
                                           .return_type = return_type}));
  // () => {} + 1   an operator after a block body continues the expression, with an error
  if (body.kind == BlockStmtOrExpr::Kind::BlockStmt && is_binary_operator(current.kind)) {
    emit_error(current.span(), SyntaxErrorKind::TS1005);
    Expr result = QN_TRY(parse_bin_ops(arrow, 0));
    if (!is(K::RBrace) && !is(K::Semi) && !is(K::EndOfFile) && !current.had_line_break) {
      emit_error(current.span(), SyntaxErrorKind::TS1005);
    }
    return result;
  }
  return arrow;
}

std::optional<Expr> Parser::try_paren_arrow_in_conditional(const ParenItemList& list,
                                                           SourcePos start, bool is_async,
                                                           bool expect_colon) {
  Speculation attempt(*this);
  Result<TsTypeAnn*> rt = parse_return_type_in_type_ctx(K::Colon);
  if (!rt.ok() || !is(K::FatArrow)) return std::nullopt;
  bump();
  // The list stays intact for the fallback: the parameters are converted from a copy.
  Result<List<Pat>> params = paren_items_to_params(list.items, list.trailing_comma, true);
  if (!params.ok()) return std::nullopt;
  Result<BlockStmtOrExpr> body =
      parse_arrow_body(is_async, arrow_params_are_simple(params.value()));
  if (!body.ok()) return std::nullopt;
  // c ? (a): T => a : b   the arrow must be followed by the alternate's ":"
  if (expect_colon && !is(K::Colon)) return std::nullopt;
  attempt.commit();
  return Expr::Arrow(alloc(ArrowExpr{.span = span_from(start),
                                     .params = params.value(),
                                     .body = body.value(),
                                     .is_async = is_async,
                                     .return_type = rt.value()}));
}

List<ExprOrSpread> Parser::paren_items_to_exprs(List<ParenItem> items) {
  ListBuilder<ExprOrSpread> out(*this);
  for (const ParenItem& item : items) {
    QN_ASSERT(!item.is_pat, "a pattern among the items of a parenthesised expression");
    out.push(item.expr);
  }
  return out.finish(arena());
}

Result<void> Parser::parse_paren_items(ParenItemList& out) {
  bump();  // (
  ListBuilder<ParenItem> items(*this);
  Opt<Span> trailing_comma;
  for (;;) {
    bool is_async_item = false;
    if (is(K::AsyncKw)) {
      // async (x) => x   async x => x
      K next = peek_kind();
      is_async_item = next == K::LParen || quern::is_word(next);
    } else if (is(K::RParen)) {
      bump();
      out = ParenItemList{items.finish(arena()), trailing_comma};
      return {};
    }

    SourcePos s0 = current.lo;
    state.arrow_start = s0;
    // (private x) => 0   (readonly [a]) => 0
    bool had_modifier = skip_param_modifier();
    SourcePos s = current.lo;

    Opt<Span> spread;
    Expr expr;
    if (is_ts() && is_word() && !is_keyword_reserved_in_ctx(current.kind, lexer.ctx)) {
      // (a?: T)  (a: T = 1)  (a = 1)  (a ? b : c)   a name leaves "?" and ":" to the steps below
      expr = QN_TRY(parse_bin_expr());
      if (is(K::Eq) || is_compound_assign(current.kind)) expr = QN_TRY(finish_assignment(s0, expr));
    } else if (is_ts() && is(K::DotDotDot) && quern::is_word(peek_kind()) &&
               !is_keyword_reserved_in_ctx(peek_kind(), lexer.ctx)) {
      // (...rest: T[])
      spread = Opt<Span>::some(bump());
      expr = QN_TRY(parse_bin_expr());
    } else {
      CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
      if (is(K::DotDotDot)) {
        // (...a)
        spread = Opt<Span>::some(current.span());
        expr = QN_TRY(parse_spread_operand());
      } else {
        expr = QN_TRY(parse_assignment_expr());
      }
    }
    QN_TRY(finish_paren_item(items, expr, spread,
                             ParenItemStart{s0, s, had_modifier, is_async_item}));

    if (is(K::RParen)) continue;
    if (is(K::Comma)) {
      Span comma = bump();
      if (is(K::RParen)) trailing_comma = Opt<Span>::some(comma);
      continue;
    }
    return fail_expected(K::Comma);
  }
}

Result<Expr> Parser::parse_spread_operand() {
  ExprOrSpread e = QN_TRY(parse_expr_or_spread());
  return e.expr;
}

Result<void> Parser::finish_paren_item(ListBuilder<ParenItem>& items, Expr expr,
                                       Opt<Span> spread, ParenItemStart at) {
  SourcePos s0 = at.s0;
  SourcePos s = at.s;
  bool optional = false;
  if (is_ts() && is(K::Question)) {
    // (a?) => 0  (a?, b) => 0  (a?: T) => 0  (a? = 1) => 0
    K next = peek_kind();
    if (next == K::RParen || next == K::Comma || next == K::Colon || next == K::Eq) {
      Span question = bump();
      if (spread.present) emit_error(question, SyntaxErrorKind::TS1047);
      if (expr.kind != Expr::Kind::Ident) {
        Span span = expr_span(expr);
        if (spread.present) span.lo = spread.value.lo;
        return fail_span(span, SyntaxErrorKind::TsBindingPatCannotBeOptional);
      }
      optional = true;
    }
  }
  if (!optional && !spread.present && is(K::Question)) {
    // (a ? b : c)   the conditional that the name path left behind
    expr = QN_TRY(parse_paren_item_cond(s0, expr));
  }

  if (is_ts() && (optional || is(K::Colon))) {
    // (a: T)  ({a}: T)  ([a]?: T)  (...a: T[])  (a: T = 1)
    Pat pat = QN_TRY(parse_paren_item_pat(expr, spread, optional, s));
    if (at.had_modifier) emit_error(span_from(s0), SyntaxErrorKind::TS2369);
    items.push(ParenItem{.is_pat = true, .pat = pat});
  } else {
    if (at.had_modifier) emit_error(span_from(s0), SyntaxErrorKind::TS2369);
    items.push(ParenItem{.expr = ExprOrSpread{.spread = spread, .expr = expr}});
  }

  if (is(K::FatArrow)) {
    // (a => b)  with a line break before "=>", and (a, b: T => 1): an arrow item whose
    // parameters are all items so far
    QN_TRY(push_paren_arrow_item(items, at.is_async_item, s0));
  }
  return {};
}

Result<Expr> Parser::parse_paren_item_cond(SourcePos s0, Expr test) {
  Expr cons = QN_TRY(parse_cond_cons());
  Expr alt;
  {
    CtxScope scope = ctx_scope(ctx::InConditional);
    alt = QN_TRY(parse_assignment_expr_no_cond_colon());
  }
  return Expr::Cond(
      alloc(CondExpr{.span = {s0, expr_span(alt).hi}, .test = test, .cons = cons, .alt = alt}));
}

Result<Pat> Parser::parse_paren_item_pat(Expr expr, Opt<Span> spread, bool optional,
                                         SourcePos s) {
  Pat pat = QN_TRY(convert_expr_to_pat(PatMode::Binding, expr));
  if (optional) {
    BindingIdent* id = pat.as_Ident();
    QN_ASSERT(id != nullptr, "an optional parameter that is no identifier pattern");
    id->id.optional = true;
  }
  if (spread.present) {
    pat = Pat::Rest(alloc(RestPat{.span = span_from(s), .dot3_token = spread.value, .arg = pat}));
  }
  bool takes_annotation = pat.kind == Pat::Kind::Ident || pat.kind == Pat::Kind::Array ||
                          pat.kind == Pat::Kind::Object || pat.kind == Pat::Kind::Rest;
  QN_ASSERT(pat.kind != Pat::Kind::Expr, "an expression pattern among binding items");
  if (takes_annotation && is(K::Colon)) {
    TsTypeAnn* ann = QN_TRY(parse_type_annotation(true, current.lo));
    Span span = span_from(s);
    switch (pat.kind) {
      case Pat::Kind::Ident:
        pat.as_Ident()->id.span = span;
        pat.as_Ident()->type_ann = ann;
        break;
      case Pat::Kind::Array:
        pat.as_Array()->span = span;
        pat.as_Array()->type_ann = ann;
        break;
      case Pat::Kind::Object:
        pat.as_Object()->span = span;
        pat.as_Object()->type_ann = ann;
        break;
      default:
        pat.as_Rest()->span = span;
        pat.as_Rest()->type_ann = ann;
        break;
    }
  }
  if (is(K::Eq)) {
    bump();
    Expr right = QN_TRY(parse_assignment_expr());
    pat = Pat::Assign(alloc(AssignPat{.span = span_from(s), .left = pat, .right = right}));
  }
  return pat;
}

Result<void> Parser::push_paren_arrow_item(ListBuilder<ParenItem>& items, bool is_async_item,
                                           SourcePos s0) {
  bump();  // =>
  const ParenItem first = items[0];
  bool first_is_ident = first.is_pat ? (first.pat.kind == Pat::Kind::Ident ||
                                        (first.pat.kind == Pat::Kind::Expr &&
                                         first.pat.as_Expr()->kind == Expr::Kind::Ident))
                                     : first.expr.expr.kind == Expr::Kind::Ident;
  if (!first_is_ident) return {};
  // (a, b: T => 1, c: T => 1, ...) converts every item so far at each "=>", and every arrow
  // item among them records an error again: work, nodes and errors grow with the square of the
  // list. Past a budget that no real code comes near, the parse ends in the guard's fatal error
  // instead of taking gigabytes.
  conversions_ += items.size();
  if (conversions_ > conversion_budget_) return guard_failure();
  // A frozen view: converting may grow the scratch memory under the builder.
  List<ParenItem> so_far;
  so_far.size = static_cast<uint32_t>(items.size());
  so_far.data = arena().alloc_array<ParenItem>(so_far.size);
  std::memcpy(static_cast<void*>(so_far.data), items.data(), so_far.size * sizeof(ParenItem));
  List<Pat> params = QN_TRY(paren_items_to_params(so_far, Opt<Span>{}, true));
  BlockStmtOrExpr body = QN_TRY(parse_arrow_body(is_async_item, arrow_params_are_simple(params)));
  Expr arrow = Expr::Arrow(alloc(ArrowExpr{
      .span = span_from(s0), .params = params, .body = body, .is_async = is_async_item}));
  items.push(ParenItem{.expr = ExprOrSpread{.expr = arrow}});
  return {};
}

// ---- x => ... ----------------------------------------------------------------------------------

Result<Expr> Parser::parse_ident_arrow_reused(Ident ident, bool was_async) {
  const AttemptTag& tag = kReuseIdentArrow[was_async ? 1 : 0];
  ParenReuseHit done = paren_reuse_lookup(tag);
  if (done.found) return done.error ? Result<Expr>(Failure{done.error}) : Result<Expr>(done.expr);
  ParenReuseMark mark = paren_reuse_begin(tag);
  Result<Expr> r = parse_ident_arrow_uncached(ident.span, ident.sym, was_async);
  // Only arrows: the other outcomes end at once.
  if (!r.ok()) {
    paren_reuse_end(mark, Expr{}, r.error());
  } else if (is_arrow_expr(r.value())) {
    paren_reuse_end(mark, r.value());
  }
  return r;
}

Result<Expr> Parser::parse_ident_arrow_uncached(Span span, Atom sym, bool was_async) {
  if (was_async && is_word()) return parse_async_ident_arrow(Ident{.span = span, .sym = sym});
  // x => x   async => 0
  bump();
  if (has_ctx(ctx::Strict) && is_eval_or_arguments(sym)) {
    emit_strict_mode_error(span, SyntaxErrorKind::EvalAndArgumentsInStrict);
  }
  BlockStmtOrExpr body = QN_TRY(parse_arrow_body(false, true));
  ListBuilder<Pat> params(*this);
  params.push(Pat::Ident(alloc(BindingIdent{.id = Ident{.span = span, .sym = sym}})));
  return Expr::Arrow(
      alloc(ArrowExpr{.span = span_from(span.lo), .params = params.finish(arena()), .body = body}));
}

Result<Expr> Parser::parse_async_ident_arrow(Ident ident) {
  SourcePos start = ident.span.lo;
  if (is_keyword_reserved_in_ctx(current.kind, lexer.ctx)) return Expr::Ident(alloc(ident));
  // for (async of x)
  if (has_ctx(ctx::InForHead) && is(K::OfKw) && peek_kind() != K::FatArrow) {
    if (!has_ctx(ctx::InForAwaitHead)) emit_error(prev_span, SyntaxErrorKind::TS1106);
    return Expr::Ident(alloc(ident));
  }
  BindingIdent param = QN_TRY(parse_binding_ident(false));
  // async as T
  if (is_ts() && param.id.sym == std::string_view("as") && !is(K::FatArrow)) {
    TsType type = QN_TRY(parse_type_in_type_ctx());
    return Expr::TsAs(alloc(
        TsAsExpr{.span = span_from(start), .expr = Expr::Ident(alloc(ident)), .type_ann = type}));
  }
  // async x => x
  if (!is(K::FatArrow)) return fail_expected(K::FatArrow);
  bump();
  BlockStmtOrExpr body = QN_TRY(parse_arrow_body(true, true));
  ListBuilder<Pat> params(*this);
  params.push(Pat::Ident(alloc(param)));
  return Expr::Arrow(alloc(ArrowExpr{.span = span_from(start),
                                     .params = params.finish(arena()),
                                     .body = body,
                                     .is_async = true}));
}

// ---- async ... ---------------------------------------------------------------------------------

Result<std::optional<Expr>> Parser::parse_async_expr(bool can_be_arrow) {
  K next = peek_kind();
  // async function f() {}
  if (next == K::FunctionKw && !peek_token().had_line_break) {
    SourcePos start = bump().lo;
    Expr fn = QN_TRY(parse_fn_expr(start, Decorators{}));
    return std::optional<Expr>(fn);
  }
  if (!can_be_arrow) return std::optional<Expr>();
  // async <T>(x) => x
  if (is_ts() && next == K::LAngle && !paren_attempt_failed_before(kGenericAsyncArrow)) {
    SourcePos at = current.lo;
    ContextFlags at_ctx = lexer.ctx;
    Speculation attempt(*this);
    SourcePos start = bump().lo;
    Result<ArrowExpr*> arrow = try_parse_generic_async_arrow(start);
    if (arrow.ok() && arrow.value() != nullptr) {
      attempt.commit();
      return std::optional<Expr>(Expr::Arrow(arrow.value()));
    }
    attempt.rollback();
    paren_remember_failed_attempt(kGenericAsyncArrow, at, at_ctx);
    next = peek_kind();
  }
  // async (x) => x   async (x)   but async, a line break and "(" is a call of an identifier
  if (next == K::LParen) {
    if (peek_token().had_line_break) return std::optional<Expr>();
    Span async_span = bump();
    Expr e = QN_TRY(parse_paren_or_arrow(true, async_span));
    return std::optional<Expr>(e);
  }
  return std::optional<Expr>();
}

// ---- <T>(x) => x -------------------------------------------------------------------------------

std::optional<Expr> Parser::try_parse_generic_arrow() {
  if (!is_ts()) return std::nullopt;
  // Only successes are kept: a failure is in the memo of failed attempts.
  if (ParenReuseHit done = paren_reuse_lookup(kReuseGenericArrow); done.found) return done.expr;
  if (paren_attempt_failed_before(kGenericArrow)) return std::nullopt;
  SourcePos at = current.lo;
  ContextFlags at_ctx = lexer.ctx;
  ParenReuseMark mark = paren_reuse_begin(kReuseGenericArrow);
  Speculation attempt(*this);
  Result<TsTypeParamDecl*> tp = [&] {
    CtxScope scope = ctx_scope(ctx::InTypeContext);
    return parse_type_params(false, true);
  }();
  if (tp.ok()) {
    Result<Expr> e = parse_assignment_expr();
    if (e.ok() && is_arrow_expr(e.value())) {
      attempt.commit();
      Expr arrow = with_type_params(*e.value().as_Arrow(), tp.value());
      paren_reuse_end(mark, arrow);
      return arrow;
    }
  }
  attempt.rollback();
  paren_remember_failed_attempt(kGenericArrow, at, at_ctx);
  return std::nullopt;
}

Expr Parser::with_type_params(const ArrowExpr& arrow, TsTypeParamDecl* type_params) {
  // A new node: the arrow may be a finished parse kept for reuse, which must not change.
  ArrowExpr* copy = alloc(arrow);
  copy->type_params = type_params;
  copy->span.lo = type_params->span.lo;
  return Expr::Arrow(copy);
}

// ---- new X<T>(...) -----------------------------------------------------------------------------

TsTypeParamInstantiation* Parser::try_parse_type_args_then_paren() {
  if (!is_ts() || paren_attempt_failed_before(kTypeArgsThenParen)) return nullptr;
  SourcePos at = current.lo;
  ContextFlags at_ctx = lexer.ctx;
  Speculation attempt(*this);
  Result<TsTypeParamInstantiation*> args = [&] {
    CtxScope scope = ctx_scope(0, ctx::MergeAnglesInType);
    return parse_type_args();
  }();
  if (args.ok()) {
    bump();  // >
    if (is(K::LParen)) {
      attempt.commit();
      return args.value();
    }
  }
  attempt.rollback();
  paren_remember_failed_attempt(kTypeArgsThenParen, at, at_ctx);
  return nullptr;
}

}  // namespace quern
