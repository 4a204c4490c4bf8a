// The bottom of the expression grammar: left-hand-side expressions (the first call of a chain,
// `super` and `import` callees), member and new expressions, the primary-expression dispatch and
// regular-expression literals; then the subscript chain: members, calls, optional chains,
// non-null assertions, TypeScript type arguments inside a chain and tagged templates.

#include "parser/parser.h"

namespace quern {

namespace {

using K = TokenKind;

// parse_lhs_expr compares an identifier callee with this atom, so that a callee which arrives as a
// plain identifier spelled `import` is still turned into an Import callee.
constexpr Atom kImportAtom = Atom::inline_text("import");

// Speculative readings that this area repeats at one token: the instantiation test after a
// primary expression and again in its member chain, the `<` of the chain without and with calls,
// and the call's type arguments. A reading that failed at a token in a context fails there again
// (it depends on nothing else), so a repeat after an enclosing rollback is answered at once.
constexpr AttemptTag kTypeArgsInExpr{"a<T> in an expression"};
// The index is (no_call ? 2 : 0) + (async_arrow ? 1 : 0), so the order of the entries matters: a
// plain callee in a chain without calls uses entry 2. The modes need separate tags because the
// same `<` can fail in one and succeed in another: f<T>(x) is a reading with calls and none
// without.
constexpr AttemptTag kAngleInSubscripts[4] = {{"f<T>(x) in a chain"},
                                              {"async <T>(x) => in a chain"},
                                              {"f<T>`x` in a chain without calls"},
                                              {"async <T> in a chain without calls"}};
// Finished argument lists are kept under this tag, successes as well as failures. The other tags
// here record failures alone.
constexpr AttemptTag kReuseTypeArgCallArgs{"f<T>( ... )"};
constexpr AttemptTag kCallTypeArgs{"f<T>( after the first callee"};

// The expression under any number of `!` wrappers.
const Expr& skip_non_null(const Expr& e) {
  // x!! takes two steps. The result refers into the tree of e, or to e itself when there is no
  // wrapper, so it must not outlive e.
  const Expr* cur = &e;
  while (const TsNonNullExpr* nn = cur->as_TsNonNull()) cur = &nn->expr;
  return *cur;
}

// A link continues an optional chain when the expression before it, looked at through `!`
// wrappers, is one: a?.b.c   a?.b!.c
bool continues_opt_chain(const Expr& e) { return skip_non_null(e).kind == Expr::Kind::OptChain; }

// True for a link that has its own `?.`. In a?.b.c the outer link .c is an OptChain too, but its
// optional flag is false.
bool is_optional_link(const Expr& e) {
  const OptChainExpr* oc = e.as_OptChain();
  return oc != nullptr && oc->optional;
}

}  // namespace

// ---- Left-hand-side expressions ----------------------------------------------------------------

Result<Expr> Parser::parse_lhs_expr() {
  SourcePos start = current.lo;
  if (is(K::ImportKw)) {
    bump();
    return parse_import_meta_or_call(start, false);
  }
  if (is(K::SuperKw)) {
    Span s = bump();
    return parse_subscript_chain(Callee::Super(alloc(Super{s})), false, false);
  }
  Expr callee;
  {
    // The scope covers the callee alone and ends before the type arguments of the call are tried
    // below.
    CtxScope scope = ctx_scope(ctx::MergeAnglesInType);
    callee = QN_TRY(parse_member_or_new_expr());
  }
  // An arrow function takes no call or member link without parentheses around it, so nothing more
  // is read after it.
  if (callee.kind == Expr::Kind::Arrow) return callee;

  // f<T>(x)
  TsTypeParamInstantiation* type_args = nullptr;
  // A `<<` can open type arguments as well, when the first one is itself a generic function type:
  // f<<T>(x: T) => T>(g).
  if (is_ts() && (is(K::LAngle) || is(K::LShift))) type_args = try_parse_call_type_args();

  // `new X` without arguments is returned as it stands, because parse_new_expr would have taken a
  // `(` that came right after X.
  if (const NewExpr* ne = callee.as_New(); ne != nullptr && !ne->args.present) return callee;
  // type_args is null whenever the token is not `(`, since try_parse_call_type_args succeeds only
  // when it stops at one. Returning the bare callee therefore drops no type arguments.
  if (!is(K::LParen)) return callee;

  Callee call_callee;
  if (const Ident* id = callee.as_Ident(); id != nullptr && id->sym == kImportAtom) {
    call_callee = Callee::Import(alloc(Import{.span = id->span, .phase = ImportPhase::Evaluation}));
  } else {
    call_callee = Callee::Expr(box(callee));
  }
  List<ExprOrSpread> args;
  {
    // The parentheses enclose the arguments, so the `:` that an outer a ? f(x) : b waits for
    // cannot end an expression inside them. The flag returns when the block ends.
    CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
    args = QN_TRY(type_args != nullptr ? parse_type_arg_call_args() : parse_call_args());
  }
  Span span = span_from(start);
  Expr call;
  // For a?.b!() the callee is a TsNonNull, and the test finds the OptChain below it. The wrapper
  // stays in the tree as the callee, and optional is false because this call has no `?.` of its
  // own.
  if (call_callee.kind == Callee::Kind::Expr && continues_opt_chain(callee)) {
    // a?.b()   a?.b!()
    OptCall* oc =
        alloc(OptCall{.span = span, .callee = callee, .args = args, .type_args = type_args});
    call = Expr::OptChain(
        alloc(OptChainExpr{.span = span, .optional = false, .base = OptChainBase::Call(oc)}));
  } else {
    call = Expr::Call(
        call_node(CallExpr{.span = span, .callee = call_callee, .args = args, .type_args = type_args}));
  }
  // The first call is built here; the loop reads the remaining links, now with calls allowed.
  // Passing the original start makes the span of each outer link begin at the first callee.
  return parse_chain_loop(call, start, false, false);
}

// Reads `<T>` only if a `(` follows it. In any other case the parser goes back to the `<`, so that
// a < b can still be read as a comparison. The closing `>` is consumed on success and the `(` is
// left for the caller.
TsTypeParamInstantiation* Parser::try_parse_call_type_args() {
  if (attempt_failed_before(kCallTypeArgs)) return nullptr;
  // Position and context are saved before the attempt moves them. A failure is filed under this
  // pair, and a later visit to the same token in the same context finds it.
  SourcePos at = current.lo;
  ContextFlags at_ctx = lexer.ctx;
  Speculation attempt(*this);
  Result<TsTypeParamInstantiation*> args = parse_type_args();
  if (args.ok()) {
    // parse_type_args returns with the closing `>` still current, so each caller here steps over
    // it before it looks at the next token.
    bump();
    if (is(K::LParen)) {
      attempt.commit();
      return args.value();
    }
  }
  attempt.rollback();
  remember_failed_attempt(kCallTypeArgs, at, at_ctx);
  return nullptr;
}

// Adds the failure memory to try_parse_type_args_in_expr. Null tells the caller that the `<` opens
// no instantiation here; success is not remembered, so a repeat after a rollback parses the
// arguments again.
TsTypeParamInstantiation* Parser::type_args_in_expr_memo() {
  if (attempt_failed_before(kTypeArgsInExpr)) return nullptr;
  SourcePos at = current.lo;
  ContextFlags at_ctx = lexer.ctx;
  TsTypeParamInstantiation* args = try_parse_type_args_in_expr();
  if (args == nullptr) remember_failed_attempt(kTypeArgsInExpr, at, at_ctx);
  return args;
}

Result<Expr> Parser::parse_import_meta_or_call(SourcePos start, bool no_call) {
  if (!is(K::Dot)) {
    // import(x)
    return parse_subscript_chain(
        Callee::Import(alloc(Import{.span = span_from(start), .phase = ImportPhase::Evaluation})),
        false, false);
  }
  bump();
  // Set as soon as `import.` has been read and before the name is known, so import.defer(x) sets
  // it as well as import.meta.
  state.module_syntax_seen = true;
  IdentName name = QN_TRY(parse_ident_name());
  std::string_view text = name.sym.view();
  Span span = span_from(start);
  // Outside a possible module import.meta is reported, but the node is still built and the parse
  // goes on. An unknown name such as import.foo makes the whole expression fail at the end.
  if (text == "meta") {
    // import.meta
    if (!has_ctx(ctx::MayBeModule)) emit_error(span, SyntaxErrorKind::ImportMetaInScript);
    Expr meta = Expr::MetaProp(alloc(MetaPropExpr{.span = span, .kind = MetaPropKind::ImportMeta}));
    return parse_chain_loop(meta, span.lo, no_call, false);
  }
  if (text == "defer" || text == "source") {
    // import.defer(x)   import.source(x)
    ImportPhase phase = text == "defer" ? ImportPhase::Defer : ImportPhase::Source;
    return parse_subscript_chain(Callee::Import(alloc(Import{.span = span, .phase = phase})), false,
                                 false);
  }
  return fail_unexpected("meta");
}

// ---- Member and new expressions ----------------------------------------------------------------

Result<Expr> Parser::parse_member_or_new_expr() {
  // new new X comes back to this method through parse_new_expr once for each `new`, so the
  // recursion is as deep as the input makes it. The guard stands on that cycle.
  QN_PARSE_GUARD();
  SourcePos start = current.lo;
  switch (current.kind) {
    case K::ImportKw:
      // new import.meta : the member chain has no calls.
      bump();
      return parse_import_meta_or_call(start, true);
    // parse_lhs_expr takes a leading `super` itself, so on its path this case is reached behind a
    // `new`. Hence no_call is true, and new super(x) ends in InvalidSuperCall.
    case K::SuperKw: {
      Span s = bump();
      return parse_subscript_chain(Callee::Super(alloc(Super{s})), true, false);
    }
    case K::NewKw:
      bump();
      return parse_new_expr(start);
    default:
      break;
  }
  Expr e = QN_TRY(parse_primary_expr());
  if (e.kind == Expr::Kind::Arrow) return e;
  if (is_ts() && is(K::LAngle)) {
    // a<T>.b   a<T>;
    if (TsTypeParamInstantiation* args = type_args_in_expr_memo()) {
      e = Expr::TsInstantiation(
          alloc(TsInstantiation{.span = span_from(start), .expr = e, .type_args = args}));
    }
  }
  // Calls are left to the caller: for a.b(c) this returns a.b with the `(` still current. That
  // lets parse_new_expr give (c) to `new` in new a.b(c), while parse_lhs_expr makes an ordinary
  // call of a.b(c).
  return parse_chain_loop(e, fast_expr_span(e).lo, true, false);
}

// Called with `new` already consumed and start at its position. Either reads the meta property
// new.target, or a callee followed by optional type arguments and an optional argument list.
Result<Expr> Parser::parse_new_expr(SourcePos start) {
  if (is(K::Dot)) {
    // new.target
    bump();
    if (!is(K::TargetKw)) return fail_unexpected("target");
    bump();
    Span span = span_from(start);
    if (!has_ctx(ctx::InClassBody | ctx::InNonArrowFunction | ctx::InParamList)) {
      emit_error(span, SyntaxErrorKind::InvalidNewTarget);
    }
    Expr meta = Expr::MetaProp(alloc(MetaPropExpr{.span = span, .kind = MetaPropKind::NewTarget}));
    // With calls off, new.target(x) returns at the `(`. The result is a MetaProp and not a New
    // node, so parse_lhs_expr goes on to build the call.
    return parse_chain_loop(meta, span.lo, true, false);
  }

  Expr inner;
  {
    CtxScope scope = ctx_scope(ctx::MergeAnglesInType);
    // The recursion pairs each argument list with the nearest `new`. In new new X(a)(b) the inner
    // level takes (a), stops at the second `(` because its chain has no calls, and the outer level
    // then takes (b).
    inner = QN_TRY(parse_member_or_new_expr());
  }
  if (inner.kind == Expr::Kind::Arrow) return inner;
  // new a?.b   new a?.()   new a?.b.c is accepted
  if (is_optional_link(inner)) {
    return expr_fail_at(expr_span(inner), SyntaxErrorKind::OptChainCannotFollowConstructorCall);
  }
  if (const MemberExpr* m = inner.as_Member(); m != nullptr && is_optional_link(m->obj)) {
    return expr_fail_at(expr_span(m->obj), SyntaxErrorKind::OptChainCannotFollowConstructorCall);
  }

  TsTypeParamInstantiation* type_args = nullptr;
  if (is_ts() && (is(K::LAngle) || is(K::LShift))) type_args = try_parse_type_args_then_paren();

  // args stays not present here, and parse_lhs_expr relies on that to tell `new X` from `new X()`,
  // whose list is present but empty. The span ends with the callee, not with the last token read.
  if (!is(K::LParen)) {
    // new X : no arguments and no member chain.
    return Expr::New(alloc(NewExpr{.span = {start, expr_span(inner).hi},
                                   .callee = inner,
                                   .args = {},
                                   .type_args = type_args}));
  }
  List<ExprOrSpread> args;
  {
    CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
    args = QN_TRY(parse_call_args());
  }
  Expr ne = Expr::New(alloc(NewExpr{.span = span_from(start),
                                    .callee = inner,
                                    .args = OptList<ExprOrSpread>{args, true},
                                    .type_args = type_args}));
  // Members after the arguments belong to the new object: new X().b is the member b of new X(). A
  // call after that, as in new X().b(), is left to parse_lhs_expr.
  return parse_chain_loop(ne, start, true, false);
}

// ---- Primary expressions -----------------------------------------------------------------------

Result<Expr> Parser::parse_primary_expr() {
  SourcePos start = current.lo;
  // An arrow function may begin here only if arrow_start holds exactly this position. With
  // arrow_start at 10, a name at 14 cannot be an arrow's parameter. Zero means that no place is
  // recorded, so the first test keeps it from matching.
  bool can_be_arrow = state.arrow_start != 0 && state.arrow_start == start;
  switch (current.kind) {
    case K::Identifier: {
      // The span is read first because take_word_token moves on to the next token.
      Span span = current.span();
      Atom sym = take_word_token();
      // class C { x = arguments }
      if (has_ctx(ctx::InFieldInitializer) && sym == "arguments") [[unlikely]] {
        emit_error(span, SyntaxErrorKind::ArgumentsInClassField);
      }
      return parse_ident_or_arrow(span, sym, can_be_arrow, false);
    }
    case K::LParen:
      return parse_paren_or_arrow(can_be_arrow, std::nullopt);
    case K::LBrace:
      return parse_object_lit_expr();
    case K::LBracket:
      return parse_array_lit_expr();
    // No left operand exists where a primary expression starts, so neither token can be a
    // division. `/=` counts as well, since a pattern may begin with `=`, as in /=a/.
    case K::Slash:
    case K::SlashEq:
      return parse_regex_expr(can_be_arrow);
    case K::StrLit:
    case K::NumLit:
    case K::BigIntLit:
    case K::TrueKw:
    case K::FalseKw:
    case K::NullKw: {
      Lit lit = QN_TRY(parse_lit());
      return Expr::Lit(alloc(lit));
    }
    case K::NoSubstitutionTemplate: {
      Tpl* tpl = QN_TRY(take_nosub_template(false));
      return Expr::Tpl(tpl);
    }
    case K::TemplateHead: {
      Tpl* tpl;
      {
        CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
        tpl = QN_TRY(parse_tpl(false));
      }
      tpl->span = span_from(start);
      return Expr::Tpl(tpl);
    }
    case K::FunctionKw:
      return parse_fn_expr(std::nullopt, Decorators{});
    case K::ThisKw:
      return Expr::This(alloc(ThisExpr{bump()}));
    case K::AsyncKw: {
      // An empty result without an error means that `async` starts neither an async function nor
      // an async arrow here. It is then an ordinary name, which parse_primary_ident reads.
      std::optional<Expr> async_form = QN_TRY(parse_async_expr(can_be_arrow));
      if (async_form) return *async_form;
      return parse_primary_ident(can_be_arrow);
    }
    default:
      return parse_primary_ident(can_be_arrow);
  }
}

// The last resort of the primary expression: classes, decorators, private names and keywords that
// the context lets serve as identifiers. Whatever none of these accept fails with TS1109.
// parse_regex_expr also ends here when the rescan yields no regular expression.
Result<Expr> Parser::parse_primary_ident(bool can_be_arrow) {
  if (is(K::At)) {
    // @dec class {}   ; before anything else the decorators are dropped: @dec x is x.
    SourcePos at = current.lo;
    Decorators decorators = QN_TRY(parse_decorators(false));
    if (is(K::ClassKw)) return parse_class_expr(at, decorators);
  }
  switch (current.kind) {
    case K::ClassKw:
      return parse_class_expr(current.lo, Decorators{});
    case K::LetKw: {
      Ident id = QN_TRY(parse_ident(!has_ctx(ctx::InAsync)));
      return parse_ident_or_arrow(id.span, id.sym, can_be_arrow, false);
    }
    // Outside TypeScript `await` leaves the switch and meets the reserved-word test below, where
    // the lexer context decides whether it may be a name.
    case K::AwaitKw:
      if (is_ts()) {
        Ident id = QN_TRY(parse_ident(!has_ctx(ctx::InAsync)));
        return parse_ident_or_arrow(id.span, id.sym, can_be_arrow, false);
      }
      break;
    case K::HashMark: {
      // #x in obj   (a space after # is accepted here)
      SourcePos hash = bump().lo;
      IdentName name = QN_TRY(parse_ident_name());
      return Expr::PrivateName(alloc(PrivateName{.span = span_from(hash), .name = name.sym}));
    }
    default:
      break;
  }
  if (is_word() && !is_keyword_reserved_in_ctx(current.kind, lexer.ctx)) {
    Span span = current.span();
    // Read before take_word_token, which replaces current. The flag tells parse_ident_or_arrow
    // that the name was the keyword `async`.
    bool is_async = is(K::AsyncKw);
    Atom sym = take_word_token();
    return parse_ident_or_arrow(span, sym, can_be_arrow, is_async);
  }
  return fail_here(SyntaxErrorKind::TS1109);
}

Result<Expr> Parser::parse_regex_expr(bool can_be_arrow) {
  // The `/` or `/=` was read as an operator; read the text again from it as a regular
  // expression. The lookahead after the operator is wrong then and is forgotten first.
  discard_peek();
  // The rescan starts at the first character of the operator. For `/=` that puts the `=` back into
  // the text, where it becomes the first character of the pattern.
  lexer.request_regex_rescan(current.lo);
  std::optional<Token> t = lexer.next_token();
  // When the lexer has no token to give, a zero-width end-of-file token at the end of the old
  // operator takes its place, so that current is still valid for the error path.
  set_current(t ? *t : Token{current.hi, current.hi, K::EndOfFile, true});
  if (!is(K::RegexLit)) {
    // /ab<end of input> : the lexing error, then TS1109.
    return parse_primary_ident(can_be_arrow);
  }
  lexer.clear_regex_rescan();
  // For a regular expression token, text holds the pattern and raw holds the flags. Both become
  // atoms before bump, because v refers to the value of the current token.
  TokenValue& v = cur_value();
  Atom exp = v.text.atom(atoms());
  Atom flags = v.raw.atom(atoms());
  v.kind = TokenValue::Kind::None;
  Span span = bump();

  // /a/xyz : one error for every unknown flag; /a/gg : the first repeated flag.
  static constexpr char kFlags[] = "dgimsuvy";
  // One counter for each of the eight known flags, at the flag's index in kFlags. The `- 1` leaves
  // out the terminating NUL, here and in the search, so a NUL cannot match as a flag.
  uint32_t counts[sizeof(kFlags) - 1] = {};
  bool unknown = false;
  for (char c : flags.view()) {
    const char* f = std::char_traits<char>::find(kFlags, sizeof(kFlags) - 1, c);
    if (f == nullptr) {
      unknown = true;
    } else {
      counts[f - kFlags]++;
    }
  }
  // Neither flag error stops the parse: the literal is still built, and /a/xgg gets both errors,
  // one for x and one for the repeated g.
  if (unknown) emit_error(span, SyntaxErrorKind::UnknownRegExpFlags);
  // i runs from 0 to 7. The search follows the order of kFlags and not of the source, so /a/yygg
  // reports g, whose index is 1, and leaves y at index 7 unreported.
  for (size_t i = 0; i + 1 < sizeof(kFlags); i++) {
    if (counts[i] > 1) {
      emit_error(span, SyntaxError::with_char(SyntaxErrorKind::DuplicatedRegExpFlags,
                                              static_cast<uint8_t>(kFlags[i])));
      break;
    }
  }
  Lit lit = Lit::Regex(alloc(Regex{.span = span, .exp = exp, .flags = flags}));
  return Expr::Lit(alloc(lit));
}

// ---- Subscript chains --------------------------------------------------------------------------

Result<Expr> Parser::parse_subscript_chain(Callee callee, bool no_call, bool no_computed_member) {
  // An ordinary expression can go straight into the loop. `super` and `import` are no expressions
  // by themselves, so their first link must be read before there is anything to extend.
  if (callee.kind == Callee::Kind::Expr) {
    Expr e = *callee.as_Expr();
    return parse_chain_loop(e, expr_span(e).lo, no_call, no_computed_member);
  }
  return parse_super_or_import_head(callee, no_call);
}

Result<Expr> Parser::parse_super_or_import_head(Callee callee, bool no_call) {
  // The `(` is required, since a bare `import` has no value. The call starts at the span of the
  // import node, which already covers `import.source` when a phase was named.
  if (const Import* imp = callee.as_Import()) {
    // import(x)   import.source(x)
    if (!is(K::LParen)) return fail_here(SyntaxErrorKind::InvalidImport);
    SourcePos start = imp->span.lo;
    List<ExprOrSpread> args;
    {
      CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
      args = QN_TRY(parse_call_args());
    }
    Expr call =
        Expr::Call(call_node(CallExpr{.span = span_from(start), .callee = callee, .args = args}));
    return parse_chain_loop(call, start, no_call, false);
  }

  Super* sup = callee.as_Super();
  SourcePos start = sup->span.lo;
  // Computed up front but tested after each property has been parsed, so a syntax error inside
  // super[ ... ] is reported before InvalidSuper. super(x) is not tested against it here.
  bool super_prop_allowed = has_ctx(ctx::SuperPropAllowed) || has_syntax(syntax::SuperAnywhere);
  Expr e;
  switch (current.kind) {
    case K::LParen: {
      // super(x)
      if (no_call) return fail_here(SyntaxErrorKind::InvalidSuperCall);
      List<ExprOrSpread> args;
      {
        CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
        args = QN_TRY(parse_call_args());
      }
      e = Expr::Call(call_node(CallExpr{.span = span_from(start), .callee = callee, .args = args}));
      break;
    }
    case K::LBracket: {
      // super[x]
      SourcePos lb = bump().lo;
      Expr key;
      {
        // The brackets end any ban on `in` from outside, such as the head of a for loop, so
        // super[a in b] is read whole there too.
        CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
        key = QN_TRY(parse_expr());
      }
      if (!is(K::RBracket)) return fail_expected(K::RBracket);
      bump();
      if (!super_prop_allowed) return expr_fail_at(sup->span, SyntaxErrorKind::InvalidSuper);
      ComputedPropName* comp = alloc(ComputedPropName{.span = span_from(lb), .expr = key});
      e = Expr::SuperProp(alloc(SuperPropExpr{
          .span = span_from(start), .obj = sup, .prop = SuperMemberProp::Computed(comp)}));
      break;
    }
    case K::Dot: {
      // super.x   (super.#x is no member of the superclass)
      bump();
      if (is(K::HashMark)) {
        QN_TRY(parse_private_name());
        if (!super_prop_allowed) return expr_fail_at(sup->span, SyntaxErrorKind::InvalidSuper);
        return fail_here(SyntaxErrorKind::InvalidSuperCall);
      }
      IdentName name = QN_TRY(parse_ident_name());
      if (!super_prop_allowed) return expr_fail_at(sup->span, SyntaxErrorKind::InvalidSuper);
      e = Expr::SuperProp(alloc(SuperPropExpr{
          .span = span_from(start), .obj = sup, .prop = SuperMemberProp::Ident(alloc(name))}));
      break;
    }
    default:
      return fail_here(no_call ? SyntaxErrorKind::InvalidSuperCall : SyntaxErrorKind::InvalidSuper);
  }
  return parse_chain_loop(e, start, no_call, false);
}

// callee is everything read so far and start is where it begins. Each pass wraps callee in one
// more link, so a.b(c) becomes a call around a member around a. With no_call a plain `(` ends the
// chain, and with no_computed_member a `[` does.
Result<Expr> Parser::parse_chain_loop(Expr callee, SourcePos start, bool no_call,
                                      bool no_computed_member) {
  // One pass per link, in a loop: a.b.b.b… is as long as the input.
  for (;;) {
    // x!   (the `!` on the same line)
    if (is_ts()) {
      // On a new line the `!` belongs to the next statement, as the start of !b. The inner loop
      // takes repeated marks, as in x!!.
      while (is(K::Bang) && !current.had_line_break) {
        bump();
        callee = Expr::TsNonNull(alloc(TsNonNullExpr{.span = span_from(start), .expr = callee}));
      }
    }

    TsTypeParamInstantiation* pending = nullptr;
    if (is_ts() && is(K::LAngle)) {
      AngleOutcome out;
      {
        CtxScope scope = ctx_scope(ctx::MergeAnglesInType);
        out = parse_ts_angle_in_subscripts(no_call, callee, start);
      }
      // Finished leaves the chain at once with `=`, `as` or `satisfies` still current. NewCallee
      // instead starts a new pass, so the links after f<T>(x) are read like those after any other
      // callee.
      if (out.kind == AngleOutcome::Kind::Finished) return out.expr;
      if (out.kind == AngleOutcome::Kind::NewCallee) {
        callee = out.expr;
        continue;
      }
      // f()<T>;   : an instantiation, unless the link that follows drops it.
      if (is(K::LAngle)) pending = type_args_in_expr_memo();
    }

    // a?.b   but not a ? .5 : b (".5" is a number)
    bool optional = false;
    if (is(K::Question) && peek_kind() == K::Dot) {
      bump();
      bump();
      optional = true;
    }
    // Once a chain is optional it stays so. In a?.b.c the first pass builds an OptChain with
    // optional true; the second sees no `?.` but finds that OptChain as its callee, and wraps .c
    // in another with optional false.
    bool in_chain = optional || continues_opt_chain(callee);

    // The member link just read, ending at the previous token.
    auto member = [&](MemberProp prop) {
      Span span = span_from(start);
      // The lambda reads callee by reference, so callee may be replaced only after the member node
      // has been made from it.
      MemberExpr* m = alloc(MemberExpr{.span = span, .obj = callee, .prop = prop});
      if (!in_chain) return Expr::Member(m);
      return Expr::OptChain(
          alloc(OptChainExpr{.span = span, .optional = optional, .base = OptChainBase::Member(m)}));
    };

    if (!no_computed_member && is(K::LBracket)) {
      // a[b]   a?.[b]
      SourcePos lb = bump().lo;
      Expr key;
      {
        CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
        key = QN_TRY(parse_expr());
      }
      if (!is(K::RBracket)) return fail_expected(K::RBracket);
      bump();
      ComputedPropName* comp = alloc(ComputedPropName{.span = span_from(lb), .expr = key});
      Expr m = member(MemberProp::Computed(comp));
      if (is_ts() && is(K::LAngle)) {
        if (TsTypeParamInstantiation* args = type_args_in_expr_memo()) {
          m = Expr::TsInstantiation(
              alloc(TsInstantiation{.span = span_from(start), .expr = m, .type_args = args}));
        }
      }
      callee = m;
      continue;
    }

    // a?.<T>(x) : a call must follow the type arguments.
    TsTypeParamInstantiation* call_type_args = nullptr;
    bool call_follows = false;
    if (is_ts() && optional && is(K::LAngle)) {
      // No speculation is needed: after `?.` a `<` can open nothing but type arguments.
      // call_follows then sends the parse to parse_call_args, which fails if there is no `(`.
      call_type_args = QN_TRY(parse_type_args());
      bump();
      call_follows = true;
    }
    // A call after `?.` is read even with no_call, so that new a?.(x) comes back to parse_new_expr
    // as an optional link, where it is rejected.
    if (call_follows || (is(K::LParen) && (optional || !no_call))) {
      // f(x)   a?.(x)   a?.b(x)
      List<ExprOrSpread> args;
      {
        CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
        args = QN_TRY(parse_call_args());
      }
      Span span = span_from(start);
      if (in_chain) {
        OptCall* oc = alloc(
            OptCall{.span = span, .callee = callee, .args = args, .type_args = call_type_args});
        callee = Expr::OptChain(alloc(
            OptChainExpr{.span = span, .optional = optional, .base = OptChainBase::Call(oc)}));
      } else {
        callee = Expr::Call(call_node(CallExpr{.span = span,
                                           .callee = Callee::Expr(box(callee)),
                                           .args = args,
                                           .type_args = call_type_args}));
      }
      continue;
    }

    // For an optional link the dot of `?.` is already consumed, hence the conditional bump.
    // Whatever follows `?.` and is no bracket, `<` or `(` must be a name, so a?.`x` fails here and
    // does not reach the template case.
    if (optional || is(K::Dot)) {
      // a.b   a?.b   a.#b
      if (!optional) bump();
      MemberProp prop;
      if (is(K::HashMark)) {
        PrivateName name = QN_TRY(parse_private_name());
        prop = MemberProp::PrivateName(alloc(name));
      } else if (is_word()) {
        // a.b   a.if   (every word names a member)
        Span span = current.span();
        Atom sym = take_word_token();
        prop = MemberProp::Ident(alloc(IdentName{.span = span, .sym = sym}));
      } else {
        IdentName name = QN_TRY(parse_ident_name());
        prop = MemberProp::Ident(alloc(name));
      }
      Expr m = member(prop);
      if (is_ts() && is(K::LAngle)) {
        // a.b<T>;
        if (TsTypeParamInstantiation* args = type_args_in_expr_memo()) {
          m = Expr::TsInstantiation(
              alloc(TsInstantiation{.span = span_from(start), .expr = m, .type_args = args}));
        }
      }
      callee = m;
      continue;
    }

    // No member or call link took the place of the type arguments, so f()<T>; becomes an
    // instantiation whose span ends with them.
    if (pending != nullptr) {
      callee = Expr::TsInstantiation(alloc(TsInstantiation{
          .span = {start, pending->span.hi}, .expr = callee, .type_args = pending}));
    }
    if (is(K::NoSubstitutionTemplate) || is(K::TemplateHead)) {
      // tag`x`   (also where calls are not parsed)
      TaggedTpl* tagged;
      {
        CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
        tagged = QN_TRY(parse_tagged_tpl(callee, nullptr));
      }
      callee = Expr::TaggedTpl(tagged);
      continue;
    }
    // The first token that starts no link ends the chain and stays current for the caller.
    return callee;
  }
}

Parser::AngleOutcome Parser::parse_ts_angle_in_subscripts(bool no_call, Expr callee,
                                                          SourcePos start) {
  const Ident* id = callee.as_Ident();
  // `async` can open a generic arrow only where an arrow may start, so its own position must equal
  // arrow_start, and calls must be allowed.
  bool async_arrow = !no_call && id != nullptr && id->sym == "async" && state.arrow_start != 0 &&
                     state.arrow_start == id->span.lo;
  const AttemptTag& tag = kAngleInSubscripts[(no_call ? 2 : 0) + (async_arrow ? 1 : 0)];
  if (attempt_failed_before(tag)) return {};
  SourcePos at = current.lo;
  ContextFlags at_ctx = lexer.ctx;
  AngleOutcome out = parse_ts_angle_once(no_call, async_arrow, callee, start);
  // Only the outcome Nothing is remembered, because the parser is then back at the `<` and may
  // well come to it again. The other two have consumed it.
  if (out.kind == AngleOutcome::Kind::Nothing) remember_failed_attempt(tag, at, at_ctx);
  return out;
}

Parser::AngleOutcome Parser::parse_ts_angle_once(bool no_call, bool async_arrow, Expr callee,
                                                 SourcePos start) {
  // Each return of an empty outcome follows a rollback, so on Nothing the caller finds `<` current
  // again. The commit at the end is reached only with an outcome that has consumed the type
  // arguments.
  Speculation attempt(*this);
  if (async_arrow) {
    // async <T>(x) => x
    Result<ArrowExpr*> arrow = try_parse_generic_async_arrow(start);
    if (!arrow.ok()) {
      attempt.rollback();
      return {};
    }
    // A null arrow without an error means that this is not an arrow. async<T>(x) is then tried
    // below as a call of a function named async.
    if (arrow.value() != nullptr) {
      attempt.commit();
      return {AngleOutcome::Kind::NewCallee, Expr::Arrow(arrow.value())};
    }
  }
  Result<TsTypeParamInstantiation*> parsed = parse_type_args();
  if (!parsed.ok()) {
    attempt.rollback();
    return {};
  }
  TsTypeParamInstantiation* type_args = parsed.value();
  bump();
  // The token after the `>` decides what the type arguments belong to: a call, an instantiation or
  // a tagged template. Any other token, such as the c in a<b>c, undoes the reading.
  AngleOutcome out;
  if (is(K::LParen) && !no_call) {
    // f<T>(x)
    Result<List<ExprOrSpread>> args = [&] {
      CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
      return parse_type_arg_call_args();
    }();
    // Bad arguments discard the whole reading and not just the call, so the `<` can still be tried
    // in another way.
    if (!args.ok()) {
      attempt.rollback();
      return {};
    }
    Span span = span_from(start);
    if (callee.kind == Expr::Kind::OptChain) {
      OptCall* oc = alloc(
          OptCall{.span = span, .callee = callee, .args = args.value(), .type_args = type_args});
      out = {AngleOutcome::Kind::NewCallee,
             Expr::OptChain(alloc(
                 OptChainExpr{.span = span, .optional = false, .base = OptChainBase::Call(oc)}))};
    } else {
      out = {AngleOutcome::Kind::NewCallee,
             Expr::Call(call_node(CallExpr{.span = span,
                                       .callee = Callee::Expr(box(callee)),
                                       .args = args.value(),
                                       .type_args = type_args}))};
    }
  } else if (is(K::Eq) || is(K::AsKw) || is(K::SatisfiesKw)) {
    // a<T> = 1   a<T> as U   : the operator is the caller's.
    out = {AngleOutcome::Kind::Finished,
           Expr::TsInstantiation(alloc(
               TsInstantiation{.span = span_from(start), .expr = callee, .type_args = type_args}))};
  } else if (is(K::NoSubstitutionTemplate) || is(K::TemplateHead)) {
    // f<T>`x`
    Result<TaggedTpl*> tagged = parse_tagged_tpl(callee, type_args);
    if (!tagged.ok()) {
      attempt.rollback();
      return {};
    }
    out = {AngleOutcome::Kind::NewCallee, Expr::TaggedTpl(tagged.value())};
  } else {
    // Expected "( or `" (or "`" without calls): the reading does not apply.
    attempt.rollback();
    return {};
  }
  attempt.commit();
  return out;
}

// ---- Arguments and private names ---------------------------------------------------------------

Result<List<ExprOrSpread>> Parser::parse_type_arg_call_args() {
  // async <T>(a = async <T>(a = ...)) without "=>": each level's arguments are parsed once in
  // the failed arrow attempt's default value and again in the call it falls back to, and every
  // enclosing level repeats both. Under MuteErrors the finished parse is kept and found again
  // (see paren_reuse_begin).
  if (!has_ctx(ctx::MuteErrors)) return parse_call_args();
  // Without this memory each nested level would double the work: ten levels would parse the
  // innermost arguments up to 1024 times. A stored failure is handed back just like a stored list.
  ParenReuseHit done = paren_reuse_lookup(kReuseTypeArgCallArgs);
  if (done.found) {
    if (done.error != nullptr) return Failure{done.error};
    return done.args;
  }
  // begin must run while `(` is still current, before the arguments move the parser; end then
  // stores the list or the error. The expression slot is left empty because an argument list has
  // none.
  ParenReuseMark mark = paren_reuse_begin(kReuseTypeArgCallArgs);
  Result<List<ExprOrSpread>> r = parse_call_args();
  paren_reuse_end(mark, Expr{}, r.error(), r.ok() ? r.value() : List<ExprOrSpread>{});
  return r;
}

// Consumes everything from `(` through `)`. One trailing comma is accepted, f(a b) fails on the
// missing comma, and f() gives an empty list. The callers clear ExpectConditionalColon around the
// call; this method itself allows `in` for each argument.
Result<List<ExprOrSpread>> Parser::parse_call_args() {
  if (!is(K::LParen)) return fail_expected(K::LParen);
  bump();
  ListBuilder<ExprOrSpread> args(*this);
  if (!is(K::RParen)) {
    for (;;) {
      ExprOrSpread arg;
      {
        CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
        if (is(K::DotDotDot)) {
          arg = QN_TRY(parse_expr_or_spread());
        } else {
          arg.expr = QN_TRY(parse_assignment_expr());
        }
      }
      args.push(arg);
      if (is(K::RParen)) break;
      if (!is(K::Comma)) return fail_expected(K::Comma);
      bump();
      // f(a, b,)
      if (is(K::RParen)) break;
    }
  }
  bump();
  return args.finish(arena());
}

Result<ExprOrSpread> Parser::parse_expr_or_spread() {
  if (is(K::DotDotDot)) {
    Span dots = bump();
    // The result is kept instead of going through QN_TRY, because a failure first gets a label
    // that points at the dots.
    Result<Expr> e = [&] {
      CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
      return parse_assignment_expr();
    }();
    if (!e.ok()) {
      // f(...)
      Error* inner = e.error();
      return fail_labelled(inner, dots, "An expression should follow '...'", true);
    }
    return ExprOrSpread{.spread = Opt<Span>::some(dots), .expr = e.value()};
  }
  Expr e = QN_TRY(parse_assignment_expr());
  return ExprOrSpread{.spread = {}, .expr = e};
}

// The `#` must be current. If it covers 4 to 5, the name has to start at 5; a start at 6 means
// there is a space between them, which is an error. The span includes the `#`, while the stored
// name does not.
Result<PrivateName> Parser::parse_private_name() {
  Span hash = bump();
  // obj.# x
  if (current.lo != hash.hi) return expr_fail_at(hash, SyntaxErrorKind::SpaceBetweenHashAndIdent);
  IdentName name = QN_TRY(parse_ident_name());
  return PrivateName{.span = span_from(hash.lo), .name = name.sym};
}

}  // namespace quern
