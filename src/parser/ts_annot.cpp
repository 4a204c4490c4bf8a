// TypeScript annotations, type parameters, type arguments, return types with type predicates,
// type arguments inside expressions and generic async arrows.

#include "parser/parser.h"

namespace quern {

namespace {

bool is_param_modifier_word(TokenKind k) {
  return k == TokenKind::PrivateKw || k == TokenKind::ProtectedKw || k == TokenKind::PublicKw ||
         k == TokenKind::ReadonlyKw;
}

}  // namespace

// ---- Annotations -------------------------------------------------------------------------------

Result<TsTypeAnn*> Parser::parse_type_annotation(bool skip_leading, SourcePos start) {
  // The bit is set before the ":" is consumed, so that the token after it is read as a type
  // token (`<` and `>` one at a time).
  CtxScope in_type = ctx_scope(ctx::InTypeContext);
  if (skip_leading) bump();
  TsType type;
  {
    CtxScope scope = ctx_scope(0, ctx::NoConditionalTypes);
    type = QN_TRY(parse_type(current.lo));
  }
  return alloc(TsTypeAnn{.span = span_from(start), .type_ann = type});
}

Result<TsType> Parser::parse_type_after_token(TokenKind kind, std::string_view expected) {
  if (!is(kind)) {
    return fail_here(SyntaxError::unexpected(token_kind_display_fmt(current.kind), expected));
  }
  bump();
  CtxScope scope = ctx_scope(0, ctx::NoConditionalTypes);
  return parse_type(current.lo);
}

Result<TsType> Parser::parse_opt_type_after_token(TokenKind kind) {
  CtxScope in_type = ctx_scope(ctx::InTypeContext);
  if (!is(kind)) return TsType{};
  bump();
  CtxScope scope = ctx_scope(0, ctx::NoConditionalTypes);
  return parse_type(current.lo);
}

// ---- Type arguments ----------------------------------------------------------------------------

Result<TsTypeParamInstantiation*> Parser::parse_type_args() {
  SourcePos start = current.lo;
  List<TsType> params;
  {
    CtxScope in_type = ctx_scope(ctx::InTypeContext);
    params = QN_TRY(parse_type_arg_list());
  }
  // The closing ">" stays current: the caller reads the token after it under its own rules
  // (f<T> >= x, a<T>>>b).
  Span span{start, current.hi};
  if (params.empty()) emit_error(span, SyntaxErrorKind::EmptyTypeArgumentList);
  return alloc(TsTypeParamInstantiation{.span = span, .params = params});
}

Result<List<TsType>> Parser::parse_type_arg_list() {
  if (is(TokenKind::LAngle)) {
    bump();
    // f<>()
    if (is(TokenKind::RAngle)) return List<TsType>{};
  } else if (is(TokenKind::LShift)) {
    // Foo<<T>(x: T) => T>: the first angle opens the list, the second a generic function type.
    current.lo += 1;
    current.kind = TokenKind::LAngle;
    current.had_line_break = false;
  } else {
    return fail_expected_text("<");
  }
  ListBuilder<TsType> types(*this);
  for (;;) {
    {
      CtxScope scope = ctx_scope(0, ctx::NoConditionalTypes);
      types.push(QN_TRY(parse_type(current.lo)));
    }
    if (eat(TokenKind::Comma)) {
      // f<A,>
      if (is(TokenKind::RAngle)) break;
      continue;
    }
    if (is(TokenKind::RAngle)) break;
    return fail_expected(TokenKind::Comma);
  }
  return types.finish(arena());
}

// ---- Type parameters ---------------------------------------------------------------------------

Result<Parser::TypeParamModifiers> Parser::parse_type_param_modifiers(bool permit_in_out,
                                                                      bool permit_const) {
  static constexpr std::string_view kModifiers[] = {
      "public", "private", "protected", "readonly", "abstract", "const", "override", "in", "out"};
  bool is_in = false;
  bool is_out = false;
  bool is_const = false;
  // <in out T>, <const T>; misplaced or repeated modifiers are errors, not fatal
  for (;;) {
    std::optional<std::string_view> word = QN_TRY(parse_modifier(kModifiers, false));
    if (!word) break;
    Span at = prev_span;
    Atom atom = atoms().intern(*word);
    if (*word == "const") {
      is_const = true;
      if (!permit_const) emit_error(at, SyntaxError::with_atom(SyntaxErrorKind::TS1277, atom));
    } else if (*word == "in") {
      if (!permit_in_out) {
        emit_error(at, SyntaxError::with_atom(SyntaxErrorKind::TS1274, atom));
      } else if (is_in) {
        emit_error(at, SyntaxError::with_atom(SyntaxErrorKind::TS1030, atom));
      } else if (is_out) {
        emit_error(at,
                   SyntaxError::with_atoms(SyntaxErrorKind::TS1029, atom, atoms().intern("out")));
      }
      is_in = true;
    } else if (*word == "out") {
      if (!permit_in_out) {
        emit_error(at, SyntaxError::with_atom(SyntaxErrorKind::TS1274, atom));
      } else if (is_out) {
        emit_error(at, SyntaxError::with_atom(SyntaxErrorKind::TS1030, atom));
      }
      is_out = true;
    } else {
      emit_error(at, SyntaxError::with_atom(SyntaxErrorKind::TS1273, atom));
    }
  }
  return TypeParamModifiers{is_in, is_out, is_const};
}

Result<TsTypeParamDecl*> Parser::parse_type_params(bool permit_in_out, bool permit_const) {
  SourcePos start = current.lo;
  if (!is(TokenKind::LAngle)) return fail_unexpected("< (jsx tag start)");
  bump();
  ListBuilder<TsTypeParam> params(*this);
  while (!is(TokenKind::RAngle)) {
    SourcePos param_start = current.lo;
    TypeParamModifiers mods = QN_TRY(parse_type_param_modifiers(permit_in_out, permit_const));
    IdentName name;
    {
      CtxScope in_type = ctx_scope(ctx::InTypeContext);
      name = QN_TRY(parse_ident_name());
    }
    // <T extends U = V>
    TsType constraint = QN_TRY(parse_opt_type_after_token(TokenKind::ExtendsKw));
    TsType default_type = QN_TRY(parse_opt_type_after_token(TokenKind::Eq));
    params.push(TsTypeParam{
        .span = span_from(param_start),
        .name = Ident{.span = name.span, .ctxt = {}, .sym = name.sym, .optional = false},
        .is_in = mods.is_in,
        .is_out = mods.is_out,
        .is_const = mods.is_const,
        .constraint = constraint,
        .default_ = default_type});
    // <T,>
    if (eat(TokenKind::Comma)) continue;
    if (is(TokenKind::RAngle)) break;
    return fail_expected(TokenKind::Comma);
  }
  bump();  // >
  return alloc(TsTypeParamDecl{.span = span_from(start), .params = params.finish(arena())});
}

// ---- Return types and predicates ---------------------------------------------------------------

Result<TsTypeAnn*> Parser::parse_return_type(TokenKind introducer) {
  if (!is(introducer)) {
    return fail_here(SyntaxError::expected(token_kind_display_fmt(introducer),
                                           token_kind_display_fmt(current.kind)));
  }
  SourcePos start = current.lo;
  bump();
  auto is_name = [&](TokenKind k) {
    return quern::is_word(k) && !is_keyword_reserved_in_ctx(k, lexer.ctx);
  };
  // asserts x, asserts x is T; but `asserts` alone is a type name
  bool asserts = false;
  if (is(TokenKind::AssertsKw) && is_name(peek_kind())) {
    bump();
    asserts = true;
  }
  bool predicate = asserts;
  bool with_is = false;
  if (is_name(current.kind) && peek_kind() == TokenKind::IsKw) {
    // x is T; x\nis T is the type x, unless asserts came first
    bool line_break = peek_token().had_line_break;
    with_is = !line_break;
    predicate = asserts || !line_break;
  }
  // `this is T` and `asserts this` come back from the primary types.
  if (!predicate) return parse_type_annotation(false, start);

  SourcePos pred_start = current.lo;
  IdentName name = QN_TRY(parse_ident_name());
  TsTypeAnn* type_ann = nullptr;
  if (with_is) {
    bump();  // is
    type_ann = QN_TRY(parse_type_annotation(false, current.lo));
  }
  TsTypePredicate* pred = alloc(TsTypePredicate{
      .span = span_from(pred_start),
      .asserts = asserts,
      .param_name = TsThisTypeOrIdent::Ident(
          alloc(Ident{.span = name.span, .ctxt = {}, .sym = name.sym, .optional = false})),
      .type_ann = type_ann});
  return alloc(TsTypeAnn{.span = span_from(start), .type_ann = TsType::TsTypePredicate(pred)});
}

Result<TsTypeAnn*> Parser::parse_return_type_in_type_ctx(TokenKind introducer) {
  CtxScope in_type = ctx_scope(ctx::InTypeContext);
  return parse_return_type(introducer);
}

bool Parser::skip_param_modifier() {
  static constexpr std::string_view kModifiers[] = {"public", "protected", "private", "readonly"};
  if (!is_ts() || !is_param_modifier_word(current.kind)) return false;
  TokenKind next = peek_kind();
  if (!quern::is_word(next) && next != TokenKind::LBracket && next != TokenKind::LBrace)
    return false;
  // The reader may still decline (public\n[a]); the answer is yes all the same.
  (void)parse_modifier(kModifiers, false);
  return true;
}

// ---- Type arguments in expressions -------------------------------------------------------------

namespace {

enum class AfterTypeArgs : uint8_t { Keep, Drop, Undecided };

// f<T>(x), a < b > -c, f<T>`x`: a comparison, not type arguments
AfterTypeArgs never_after_type_args(TokenKind k) {
  switch (k) {
    case TokenKind::LParen:
    case TokenKind::Plus:
    case TokenKind::Minus:
    case TokenKind::LAngle:
    case TokenKind::RAngle:
    case TokenKind::Eq:
    case TokenKind::RAngleEq:
    case TokenKind::RShift:
    case TokenKind::NoSubstitutionTemplate:
    case TokenKind::TemplateHead:
      return AfterTypeArgs::Drop;
    // f<T> * 2, f<T> ?? g
    case TokenKind::Star:
    case TokenKind::Slash:
    case TokenKind::Percent:
    case TokenKind::Pipe:
    case TokenKind::Caret:
    case TokenKind::Amp:
    case TokenKind::EqEq:
    case TokenKind::BangEq:
    case TokenKind::EqEqEq:
    case TokenKind::BangEqEq:
    case TokenKind::LAngleEq:
    case TokenKind::LShift:
    case TokenKind::URShift:
    case TokenKind::StarStar:
    case TokenKind::PipePipe:
    case TokenKind::AmpAmp:
    case TokenKind::QuestionQuestion:
      return AfterTypeArgs::Keep;
    default:
      return AfterTypeArgs::Undecided;
  }
}

// a < b > [c], a < b > "s", a < b > new C: the start of an operand
bool starts_operand_after_type_args(TokenKind k) {
  switch (k) {
    case TokenKind::LBracket:
    case TokenKind::StrLit:
    case TokenKind::NumLit:
    case TokenKind::BigIntLit:
    case TokenKind::RegexLit:
    case TokenKind::ClassKw:
    case TokenKind::FalseKw:
    case TokenKind::FunctionKw:
    case TokenKind::ImportKw:
    case TokenKind::NewKw:
    case TokenKind::NullKw:
    case TokenKind::SuperKw:
    case TokenKind::ThisKw:
    case TokenKind::TrueKw:
      return true;
    default:
      return false;
  }
}

// a < b > !c, a < b > typeof c: a prefix operator
bool is_prefix_after_type_args(TokenKind k) {
  switch (k) {
    case TokenKind::Bang:
    case TokenKind::Tilde:
    case TokenKind::PlusPlus:
    case TokenKind::MinusMinus:
    case TokenKind::AwaitKw:
    case TokenKind::DeleteKw:
    case TokenKind::TypeofKw:
    case TokenKind::VoidKw:
    case TokenKind::YieldKw:
      return true;
    default:
      return false;
  }
}

}  // namespace

TsTypeParamInstantiation* Parser::try_parse_type_args_in_expr() {
  if (!is_ts()) return nullptr;
  Speculation attempt(*this);
  Result<TsTypeParamInstantiation*> args = parse_type_args();
  if (!args.ok()) return nullptr;  // rolled back
  bump();                          // >
  TokenKind next = current.kind;
  bool keep;
  AfterTypeArgs first = never_after_type_args(next);
  if (first != AfterTypeArgs::Undecided) {
    keep = first == AfterTypeArgs::Keep;
  } else if (current.had_line_break) {
    // f<T>\nx: the type arguments end the expression
    keep = true;
  } else if (starts_operand_after_type_args(next)) {
    keep = false;
  } else if (quern::is_word(next) && !is_keyword_reserved_in_ctx(next, lexer.ctx)) {
    // a < b > c, f<T> as U
    keep = false;
  } else if (is_prefix_after_type_args(next)) {
    keep = false;
  } else if (next == TokenKind::HashMark && quern::is_word(peek_kind())) {
    // a < b > #x in o
    keep = false;
  } else {
    // f<T>), f<T>;, f<T>.x, f<T> in o, ...
    keep = true;
  }
  if (!keep) return nullptr;  // rolled back
  attempt.commit();
  return args.value();
}

// ---- Generic async arrows ----------------------------------------------------------------------

Result<ArrowExpr*> Parser::try_parse_generic_async_arrow(SourcePos start) {
  static constexpr AttemptTag kTag{"generic async arrow"};
  if (!is_ts() || !is(TokenKind::LAngle)) return static_cast<ArrowExpr*>(nullptr);
  // async <T>(a = async <T>(a = ...)) without "=>" is tried again at every enclosing level's
  // fallback: a head that failed once here fails again.
  if (type_memo_on_ && attempt_failed_before(kTag)) return static_cast<ArrowExpr*>(nullptr);
  SourcePos pos = current.lo;
  ContextFlags ctx_before = lexer.ctx;

  TsTypeParamDecl* type_params = nullptr;
  List<Pat> params;
  TsTypeAnn* return_type = nullptr;
  {
    Speculation attempt(*this);
    auto give_up = [&]() {
      attempt.rollback();
      if (type_memo_on_) remember_failed_attempt(kTag, pos, ctx_before);
      return static_cast<ArrowExpr*>(nullptr);
    };
    {
      CtxScope in_type = ctx_scope(ctx::InTypeContext);
      Result<TsTypeParamDecl*> tp = parse_type_params(false, false);
      if (!tp.ok()) return give_up();
      type_params = tp.value();
    }
    if (!eat(TokenKind::LParen)) return give_up();
    Result<List<Param>> formal = parse_formal_params();
    if (!formal.ok()) return give_up();
    if (!eat(TokenKind::RParen)) return give_up();
    if (is(TokenKind::Colon)) {
      Result<TsTypeAnn*> rt = parse_return_type_in_type_ctx(TokenKind::Colon);
      if (!rt.ok()) return give_up();
      return_type = rt.value();
    }
    if (!eat(TokenKind::FatArrow)) return give_up();
    attempt.commit();
    // Decorators written on the parameters are dropped.
    ListBuilder<Pat> pats(*this);
    for (const Param& p : formal.value()) pats.push(p.pat);
    params = pats.finish(arena());
  }
  CtxScope body_ctx = ctx_scope(ctx::InAsync, ctx::InGenerator);
  return build_generic_async_arrow(start, params, type_params, return_type);
}

Result<ArrowExpr*> Parser::build_generic_async_arrow(SourcePos start, List<Pat> params,
                                                     TsTypeParamDecl* type_params,
                                                     TsTypeAnn* return_type) {
  bool params_simple = true;
  for (const Pat& p : params) params_simple = params_simple && p.as_Ident() != nullptr;
  BlockStmtOrExpr body = QN_TRY(parse_arrow_body(true, params_simple));
  return alloc(ArrowExpr{.span = span_from(start),
                         .ctxt = {},
                         .params = params,
                         .body = body,
                         .is_async = true,
                         .is_generator = false,
                         .type_params = type_params,
                         .return_type = return_type});
}

}  // namespace quern
