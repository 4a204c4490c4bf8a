// Type members: the members between the braces of interface bodies and type literals, and the
// pieces other areas share with them (the modifier reader, index signatures, signature
// parameter lists, the member separator).

#include "parser/parser.h"

namespace quern {

namespace {

using K = TokenKind;

constexpr std::string_view kReadonly[] = {"readonly"};

// The token after a modifier word decides whether the word is a modifier: `readonly x`,
// `static [k]`, `public *gen()`, `private #p`, `readonly ...rest`, `static "s"`, `public 1`.
// A word may follow on the next line; the punctuators and literals only on the same line.
bool may_follow_modifier(const Token& next) {
  if (is_word(next.kind)) return true;
  if (next.had_line_break) return false;
  switch (next.kind) {
    case K::LBrace:
    case K::LBracket:
    case K::Star:
    case K::HashMark:
    case K::DotDotDot:
    case K::StrLit:
    case K::NumLit:
    case K::BigIntLit:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- Modifiers ---------------------------------------------------------------------------------

Result<std::optional<std::string_view>> Parser::parse_modifier(
    std::span<const std::string_view> allowed, bool static_block_test) {
  std::string_view word;
  K kind = current.kind;
  if (kind == K::Identifier) {
    word = cur_value().text.view();
  } else if (kind == K::ConstKw) {
    word = "const";
  } else if (kind == K::InKw) {
    word = "in";
  } else if (is_contextual_word_kind(kind)) {
    word = keyword_spelling(kind);
  } else if (kind == K::LexingError) {
    return Failure{take_lexing_error()};
  } else if (kind == K::EndOfFile) {
    return Failure{eof_error(current.lo)};
  } else {
    return std::nullopt;
  }
  const std::string_view* match = nullptr;
  for (const std::string_view& a : allowed) {
    if (a == word) {
      match = &a;
      break;
    }
  }
  if (match == nullptr) return std::nullopt;
  // static { } is a static block, not a modifier
  if (static_block_test && kind == K::StaticKw && peek_kind() == K::LBrace) return std::nullopt;
  if (!is_ts()) return std::nullopt;
  // One token of lookahead tells it all, so the peek slot serves for the attempt: declining
  // leaves the parser where it was, and the peeked token is not read twice.
  if (!may_follow_modifier(peek_token())) return std::nullopt;
  bump();
  return *match;
}

// ---- Index signatures --------------------------------------------------------------------------

bool Parser::index_signature_ahead() {
  // [k: T]  [k, j]: T  — but not [in: T] or [a.b], which begin computed keys
  if (!quern::is_word(peek_kind())) return false;
  Speculation look(*this);
  bump();  // [
  bool yes = !is_keyword_reserved_in_ctx(current.kind, lexer.ctx) &&
             (peek_kind() == K::Colon || peek_kind() == K::Comma);
  look.rollback();
  return yes;
}

Result<TsIndexSignature*> Parser::try_parse_index_signature(SourcePos start, bool readonly,
                                                            bool is_static) {
  if (!is(K::LBracket) || !index_signature_ahead()) return nullptr;
  bump();  // [
  IdentName name = QN_TRY(parse_ident_name());
  SourcePos ann_start = current.lo;
  if (is(K::Colon)) {
    bump();
  } else if (is(K::Comma)) {
    // [k, j]: T reads j as the key's type
    bump();
    emit_error(name.span, SyntaxErrorKind::TS1096);
  }
  TsTypeAnn* ann = QN_TRY(parse_type_annotation(false, ann_start));
  BindingIdent* binding = alloc(BindingIdent{
      .id = Ident{.span = span_from(name.span.lo), .ctxt = {}, .sym = name.sym, .optional = false},
      .type_ann = ann});
  if (!is(K::RBracket)) return fail_expected(K::RBracket);
  bump();
  TsTypeAnn* type_ann = QN_TRY(parse_opt_type_annotation());
  QN_TRY(parse_member_separator());
  ListBuilder<TsFnParam> params(*this);
  params.push(TsFnParam::Ident(binding));
  return alloc(TsIndexSignature{.params = params.finish(arena()),
                                .type_ann = type_ann,
                                .readonly = readonly,
                                .is_static = is_static,
                                .span = span_from(start)});
}

// ---- Shared pieces -----------------------------------------------------------------------------

Result<TsTypeAnn*> Parser::parse_opt_type_annotation() {
  if (!is(K::Colon)) return nullptr;
  return parse_type_annotation(true, current.lo);
}

Result<void> Parser::parse_member_separator() {
  if (is(K::Comma)) {
    bump();
    return {};
  }
  return expect_semicolon();
}

Result<List<TsFnParam>> Parser::parse_signature_params() {
  List<Param> params = QN_TRY(parse_formal_params());
  ListBuilder<TsFnParam> out(*this);
  for (const Param& param : params) {
    const Pat& pat = param.pat;
    if (BindingIdent* id = pat.as_Ident()) {
      out.push(TsFnParam::Ident(id));
    } else if (ArrayPat* array = pat.as_Array()) {
      out.push(TsFnParam::Array(array));
    } else if (RestPat* rest = pat.as_Rest()) {
      out.push(TsFnParam::Rest(rest));
    } else if (ObjectPat* object = pat.as_Object()) {
      out.push(TsFnParam::Object(object));
    } else {
      // (a = 1): a signature has no default values
      return fail_unexpected(
          "an identifier, [ for an array pattern, { for an object patter or ... for a rest "
          "pattern");
    }
  }
  if (!is(K::RParen)) return fail_expected(K::RParen);
  bump();
  return out.finish(arena());
}

// ---- Member lists ------------------------------------------------------------------------------

Result<List<TsTypeElement>> Parser::parse_type_members() {
  QN_PARSE_GUARD();
  if (!is(K::LBrace)) return fail_expected(K::LBrace);
  bump();
  ListBuilder<TsTypeElement> members(*this);
  while (!is(K::RBrace)) {
    TsTypeElement member;
    if (is(K::LParen) || is(K::LAngle)) {
      // (x: T): U   <T>(x: T): U
      member = QN_TRY(parse_signature_member(false));
    } else if (is(K::NewKw) && (peek_kind() == K::LParen || peek_kind() == K::LAngle)) {
      // new (x: T): U   — while `new: T` and `new?(): T` name members
      member = QN_TRY(parse_signature_member(true));
    } else {
      member = QN_TRY(parse_type_member());
    }
    members.push(member);
  }
  bump();  // }
  return members.finish(arena());
}

Result<TsTypeElement> Parser::parse_signature_member(bool is_construct) {
  SourcePos start = current.lo;
  if (is_construct) {
    if (!is(K::NewKw)) return fail_expected(K::NewKw);
    bump();
  }
  TsTypeParamDecl* type_params = nullptr;
  if (is(K::LAngle)) {
    CtxScope scope = ctx_scope(ctx::InTypeContext);
    type_params = QN_TRY(parse_type_params(false, true));
  }
  if (!is(K::LParen)) return fail_expected(K::LParen);
  bump();
  List<TsFnParam> params = QN_TRY(parse_signature_params());
  TsTypeAnn* type_ann = nullptr;
  if (is(K::Colon)) {
    // (x): x is T
    CtxScope scope = ctx_scope(ctx::InTypeContext);
    type_ann = QN_TRY(parse_return_type(K::Colon));
  }
  QN_TRY(parse_member_separator());
  if (is_construct) {
    return TsTypeElement::TsConstructSignatureDecl(
        alloc(TsConstructSignatureDecl{.span = span_from(start),
                                       .params = params,
                                       .type_ann = type_ann,
                                       .type_params = type_params}));
  }
  return TsTypeElement::TsCallSignatureDecl(alloc(TsCallSignatureDecl{.span = span_from(start),
                                                                      .params = params,
                                                                      .type_ann = type_ann,
                                                                      .type_params = type_params}));
}

Result<TsTypeElement> Parser::parse_type_member() {
  SourcePos start = current.lo;
  bool readonly = QN_TRY(parse_modifier(kReadonly, false)).has_value();
  if (TsIndexSignature* sig = QN_TRY(try_parse_index_signature(start, readonly, false))) {
    return TsTypeElement::TsIndexSignature(sig);
  }
  // readonly get x(): T is no accessor: `get` is the key there
  if (!readonly) {
    if (std::optional<TsTypeElement> accessor = try_parse_accessor_signature()) return *accessor;
  }
  TsMemberKey key = QN_TRY(parse_ts_member_key());
  bool optional = eat(K::Question);
  if (is(K::LParen) || is(K::LAngle)) {
    // m(x: T): U   m?<T>(): U
    if (readonly) return fail_here(SyntaxErrorKind::ReadOnlyMethod);
    TsTypeParamDecl* type_params = nullptr;
    if (is(K::LAngle)) {
      CtxScope scope = ctx_scope(ctx::InTypeContext);
      type_params = QN_TRY(parse_type_params(false, true));
    }
    if (!is(K::LParen)) return fail_expected(K::LParen);
    bump();
    List<TsFnParam> params = QN_TRY(parse_signature_params());
    TsTypeAnn* type_ann = nullptr;
    if (is(K::Colon)) type_ann = QN_TRY(parse_return_type_in_type_ctx(K::Colon));
    QN_TRY(parse_member_separator());
    return TsTypeElement::TsMethodSignature(alloc(TsMethodSignature{.span = span_from(start),
                                                                    .key = key.key,
                                                                    .computed = key.computed,
                                                                    .optional = optional,
                                                                    .params = params,
                                                                    .type_ann = type_ann,
                                                                    .type_params = type_params}));
  }
  // a: T   a?   readonly [k]: T
  TsTypeAnn* type_ann = nullptr;
  if (is(K::Colon)) type_ann = QN_TRY(parse_type_annotation(true, current.lo));
  QN_TRY(parse_member_separator());
  return TsTypeElement::TsPropertySignature(alloc(TsPropertySignature{.span = span_from(start),
                                                                      .readonly = readonly,
                                                                      .key = key.key,
                                                                      .computed = key.computed,
                                                                      .optional = optional,
                                                                      .type_ann = type_ann}));
}

// ---- Accessor signatures -----------------------------------------------------------------------

std::optional<TsTypeElement> Parser::try_parse_accessor_signature() {
  bool is_getter = is(K::GetKw);
  if (!is_getter && !is(K::SetKw)) return std::nullopt;
  // A failed attempt is read again as a property named get or set; when that happens inside
  // another rolled-back read, the memo keeps the repeat from costing the attempt again.
  static constexpr AttemptTag kAccessorTag{"accessor signature"};
  if (attempt_failed_before(kAccessorTag)) return std::nullopt;
  SourcePos pos = current.lo;
  ContextFlags ctx_before = lexer.ctx;
  Speculation attempt(*this);
  Result<TsTypeElement> r = parse_accessor_signature(is_getter);
  if (!r.ok() || r.value().is_none()) {
    attempt.rollback();
    remember_failed_attempt(kAccessorTag, pos, ctx_before);
    return std::nullopt;
  }
  attempt.commit();
  return r.value();
}

Result<TsTypeElement> Parser::parse_accessor_signature(bool is_getter) {
  SourcePos start = current.lo;
  bump();  // get, set
  TsMemberKey key = QN_TRY(parse_ts_member_key());
  if (!is(K::LParen)) return TsTypeElement{};
  bump();
  if (is_getter) {
    // get x(): T — no parameters
    if (!is(K::RParen)) return TsTypeElement{};
    bump();
    TsTypeAnn* type_ann = QN_TRY(parse_opt_type_annotation());
    QN_TRY(parse_member_separator());
    return TsTypeElement::TsGetterSignature(alloc(TsGetterSignature{
        .span = span_from(start), .key = key.key, .computed = key.computed, .type_ann = type_ann}));
  }
  // set x(v) — the first parameter is kept; no return type may follow
  List<TsFnParam> params = QN_TRY(parse_signature_params());
  if (params.empty()) return TsTypeElement{};
  QN_TRY(parse_member_separator());
  return TsTypeElement::TsSetterSignature(alloc(TsSetterSignature{
      .span = span_from(start), .key = key.key, .computed = key.computed, .param = params[0]}));
}

// ---- Keys --------------------------------------------------------------------------------------

Result<Parser::TsMemberKey> Parser::parse_ts_member_key() {
  if (is(K::LBracket)) {
    // [Symbol.iterator]
    bump();
    Expr key = QN_TRY(parse_assignment_expr());
    if (!is(K::RBracket)) return fail_expected(K::RBracket);
    bump();
    return TsMemberKey{.key = key, .computed = true};
  }
  Expr key = QN_TRY(parse_ts_plain_member_key());
  return TsMemberKey{.key = key, .computed = false};
}

Result<Expr> Parser::parse_ts_plain_member_key() {
  if (is(K::StrLit) || is(K::NumLit)) {
    // "a": T   1: T
    CtxScope scope = ctx_scope(ctx::MergeAnglesInType);
    return parse_member_or_new_expr();
  }
  if (is(K::LexingError)) return Failure{take_lexing_error()};
  if (is(K::HashMark)) {
    // #p: T is kept, but has no meaning outside a class
    PrivateName name = QN_TRY(parse_private_name());
    emit_error(name.span, SyntaxErrorKind::PrivateNameInInterface);
    return Expr::PrivateName(alloc(name));
  }
  IdentName name = QN_TRY(parse_ident_name());
  return Expr::Ident(
      alloc(Ident{.span = name.span, .ctxt = {}, .sym = name.sym, .optional = false}));
}

}  // namespace quern
