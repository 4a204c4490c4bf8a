// Array and object literals, and the property-name grammar that object literals, object
// patterns and class members share.

#include "parser/parser.h"

namespace quern {

namespace {
// Text for the last failure in parse_object_prop, when a property name is followed by nothing that
// can continue the property. The TypeScript wording is used when is_ts() holds, the shorter one
// otherwise.
constexpr std::string_view kPropTailExpectedTs =
    "... , *,  (, [, :, , ?, =, an identifier, public, protected, private, readonly, <.";
constexpr std::string_view kPropTailExpected = "... , *,  (, [, :, , ?, = or an identifier";

// The context of a method body: `super.x` is allowed and no class field is being initialised.
constexpr ContextFlags kMethodSet = ctx::SuperPropAllowed;
constexpr ContextFlags kMethodClear = ctx::InFieldInitializer;

// Tells parse_fn_body whether the list is simple in the ECMAScript sense, which matters for rules
// such as where a "use strict" directive may stand. (v) gives true, (v = 1), ({ a }) and (...v)
// give false, and an empty list gives true.
bool all_params_simple(const List<Param>& params) {
  for (const Param& p : params) {
    if (p.pat.kind != PatKind::Ident) return false;
  }
  return true;
}
}  // namespace

// ---- Helpers -----------------------------------------------------------------------------------

Result<PropName> Parser::parse_prop_name_in_key() {
  // The flag covers just the key, a computed expression included. The scope ends on return, so the
  // value or method body that follows is read without it. parse_prop_name leaves setting the flag
  // to its callers.
  CtxScope scope = ctx_scope(ctx::InPropertyKey);
  return parse_prop_name();
}

// Used for operands enclosed by brackets or braces, where `in` is an operator again even if the
// surroundings forbid it, as in the head of a for statement: for (x = { a: b in c }; ; ) reads `b
// in c` as one value.
Result<Expr> Parser::parse_assignment_expr_with_in() {
  CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
  return parse_assignment_expr();
}

// ---- Array literals ----------------------------------------------------------------------------

Result<Expr> Parser::parse_array_lit_expr() {
  // a ? [b] : c  the colon belongs to the conditional, not to anything inside the brackets
  CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
  return parse_array_lit();
}

// Expects the current token to be `[`, which it consumes unchecked. ExpectConditionalColon is not
// cleared here but in parse_array_lit_expr, so a direct caller keeps whatever setting it has.
Result<Expr> Parser::parse_array_lit() {
  QN_PARSE_GUARD();
  SourcePos start = current.lo;
  bump();  // [
  ListBuilder<ExprOrSpread*> elems(*this);
  for (;;) {
    // [, a]  [a, , b]: holes
    if (is(TokenKind::Comma)) {
      bump();
      // A hole is stored as a null element, so code walking elems must expect null. In [a, , b]
      // the first comma is consumed after `a` as a separator, the second arrives here, and the
      // result is a, null, b.
      elems.push(nullptr);
      continue;
    }
    if (is(TokenKind::RBracket)) {
      bump();
      return Expr::Array(alloc(ArrayLit{.span = span_from(start), .elems = elems.finish(arena())}));
    }
    ExprOrSpread elem;
    {
      // The scope closes before the separator is examined, so `in` is allowed within the element
      // alone.
      CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
      if (is(TokenKind::DotDotDot)) {
        elem = QN_TRY(parse_expr_or_spread());
      } else {
        elem.expr = QN_TRY(parse_assignment_expr());
      }
    }
    elems.push(alloc(elem));
    // Leaves the bracket unread, so that the test at the top of the loop is the one exit for both
    // empty and filled arrays.
    if (is(TokenKind::RBracket)) continue;
    if (is(TokenKind::Comma)) {
      // The span has to be saved before the bump, because whether this comma is a trailing one
      // shows only once the next token is current.
      Span comma = current.span();
      bump();
      // [a,] = x  [...a,] = x: a comma after an element, right before `]`, for the pattern
      // conversion; a comma standing for a hole ([a,,]) is never noted
      if (is(TokenKind::RBracket)) state.trailing_comma_spans[start] = comma;
      continue;
    }
    return fail_expected(TokenKind::Comma);
  }
}

// ---- Object literals ---------------------------------------------------------------------------

Result<Expr> Parser::parse_object_lit_expr() {
  // a ? { b: c } : d
  CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
  return parse_object_lit();
}

// Expects the current token to be `{`. Callers clear ExpectConditionalColon first, as
// parse_object_lit_expr does, so that the colon after a key is not taken for that of an enclosing
// conditional.
Result<Expr> Parser::parse_object_lit() {
  QN_PARSE_GUARD();
  SourcePos start = current.lo;
  bump();  // {
  ListBuilder<PropOrSpread> props(*this);
  std::optional<Span> trailing_comma;
  // `{}` skips the loop altogether. A comma with no property before it, as in { , }, reaches
  // parse_object_prop and fails there, since objects have no holes.
  while (!is(TokenKind::RBrace)) {
    PropOrSpread prop = QN_TRY(parse_object_prop());
    props.push(prop);
    if (is(TokenKind::Comma)) {
      Span comma = current.span();
      bump();
      if (is(TokenKind::RBrace)) {
        trailing_comma = comma;
        break;
      }
      continue;
    }
    if (is(TokenKind::RBrace)) break;
    return fail_expected(TokenKind::Comma);
  }
  bump();  // }
  // ({ ...a, } = x)
  if (trailing_comma) state.trailing_comma_spans[start] = *trailing_comma;
  return Expr::Object(alloc(ObjectLit{.span = span_from(start), .props = props.finish(arena())}));
}

// Works by elimination: each step rules out one continuation after the key, so the order matters.
// The words get, set and async are tested late, which lets { get: 1 }, { get() {} }, { get } and {
// get = 1 } use them as ordinary names.
Result<PropOrSpread> Parser::parse_object_prop() {
  SourcePos start = current.lo;

  if (is(TokenKind::Star)) {
    // { *g() {} }
    bump();
    PropName key = QN_TRY(parse_prop_name_in_key());
    // Opened after the key is read, so a computed key is still parsed in the context around the
    // object, and the method settings reach just the parameters and body.
    CtxScope scope = ctx_scope(kMethodSet, kMethodClear);
    Function* f = QN_TRY(parse_fn_params_and_body_sync(Decorators{}, start, true));
    return PropOrSpread::Prop(alloc(Prop::Method(alloc(MethodProp{.key = key, .function = f}))));
  }

  if (is(TokenKind::DotDotDot)) {
    // { ...a }
    Span dot3 = current.span();
    bump();
    Expr expr = QN_TRY(parse_assignment_expr_with_in());
    return PropOrSpread::Spread(alloc(SpreadElement{.dot3_token = dot3, .expr = expr}));
  }

  // { public get x() {} }: TypeScript reads a modifier here, only to report it on accessors
  bool modifier = skip_param_modifier();
  // Must be taken before the key is parsed, because that moves prev_span on. It is meaningful only
  // when modifier is true.
  Span modifier_span = prev_span;
  PropName key = QN_TRY(parse_prop_name_in_key());
  // Null for string, number, bigint and computed keys. Those can take a value or be a method, but
  // cannot be a shorthand, take a default or act as a get, set or async prefix.
  IdentName* name = key.as_Ident();

  bool key_value = false;
  if (is(TokenKind::Colon)) {
    key_value = true;
  } else if (is_ts()) {
    using K = TokenKind;
    // Lets through tokens that may still continue the property, so the steps below can judge them:
    // { get 'a'() {} } passes by StrLit and { get x() {} } by is_word().
    switch (current.kind) {
      case K::LParen:
      case K::LBracket:
      case K::Comma:
      case K::Question:
      case K::Star:
      case K::LAngle:
      case K::Eq:
      case K::StrLit:
      case K::NumLit:
        break;
      case K::RBrace:
        if (name != nullptr) break;
        [[fallthrough]];
      default: {
        if (is_word()) break;
        // { 'a' }  { a; }  { get 1n() {} }: a value is missing; note it and read on
        emit_error(current.span(), SyntaxErrorKind::TS1005);
        // The offending token stays unread. { 'a' } therefore completes in parse_object_lit with
        // an Invalid value and one recorded error, while { a; } still fails there, as `;` is
        // neither a comma nor `}`.
        Expr value = Expr::Invalid(alloc(Invalid{span_from(start)}));
        return PropOrSpread::Prop(
            alloc(Prop::KeyValue(alloc(KeyValueProp{.key = key, .value = value}))));
      }
    }
  }
  if (key_value) {
    // { a: 1 }
    bump();
    Expr value = QN_TRY(parse_assignment_expr_with_in());
    return PropOrSpread::Prop(
        alloc(Prop::KeyValue(alloc(KeyValueProp{.key = key, .value = value}))));
  }

  if (is(TokenKind::LParen) || (is_ts() && is(TokenKind::LAngle))) {
    // { m() {} }  { m<T>() {} }
    CtxScope scope = ctx_scope(kMethodSet, kMethodClear);
    Function* f = QN_TRY(parse_fn_params_and_body_sync(Decorators{}, start, false));
    return PropOrSpread::Prop(alloc(Prop::Method(alloc(MethodProp{.key = key, .function = f}))));
  }

  if (name == nullptr) return fail_unexpected("identifier");
  Ident ident{.span = name->span, .ctxt = {}, .sym = name->sym, .optional = false};

  if (is(TokenKind::Question)) {
    // { a? }
    emit_error(current.span(), SyntaxErrorKind::TS1162);
    // The question mark leaves no trace in the tree: { a?, b } records the error and continues as
    // { a, b }.
    bump();
  }
  if (is(TokenKind::RBrace) || is(TokenKind::Comma)) {
    // { a }  { if }  { await }: no reserved-word rule for the name
    return PropOrSpread::Prop(alloc(Prop::Shorthand(alloc(ident))));
  }
  if (is(TokenKind::Eq)) {
    // ({ a = 1 } = x): whether the default is acceptable is decided where the literal is used
    bump();
    Expr value = QN_TRY(parse_assignment_expr_with_in());
    return PropOrSpread::Prop(alloc(
        Prop::Assign(alloc(AssignProp{.span = span_from(start), .key = ident, .value = value}))));
  }
  if (name->sym == "get" || name->sym == "set" || name->sym == "async") {
    // { get x() {} }  { set x(v) {} }  { async x() {} }  { async *x() {} }
    if (modifier) emit_error(modifier_span, SyntaxErrorKind::TS1042);
    bool is_generator = false;
    // The star is taken after async alone. In { get *x() {} } it stays current and parse_prop_name
    // refuses it as a key.
    if (name->sym == "async" && is(TokenKind::Star)) {
      bump();
      is_generator = true;
    }
    PropName real_key = QN_TRY(parse_prop_name_in_key());
    Span key_span = span_of(real_key);
    CtxScope scope = ctx_scope(kMethodSet, kMethodClear);
    Prop prop = QN_TRY(parse_object_prefixed_prop(*name, real_key, key_span, is_generator, start));
    return PropOrSpread::Prop(alloc(prop));
  }
  return fail_unexpected(is_ts() ? kPropTailExpectedTs : kPropTailExpected);
}

// The caller has read the prefix word and the key; the parameter list comes next. is_generator
// matters only for async. Accessors are first parsed as a Function, from which just the parts
// their node needs are copied.
Result<Prop> Parser::parse_object_prefixed_prop(IdentName first, PropName key, Span key_span,
                                                bool is_generator, SourcePos start) {
  if (first.sym == "get") {
    Function* f;
    {
      // An accessor is neither async nor a generator, so these flags must not leak in from an
      // enclosing function: a getter inside an async function does not inherit its `await`.
      CtxScope scope = ctx_scope(0, ctx::InAsync | ctx::InGenerator);
      f = QN_TRY(parse_getter_function(Decorators{}, start, false, false, key_span));
    }
    if (is_ts() && lexer.target == TargetVersion::Es3) {
      emit_error(key_span, SyntaxErrorKind::TS1056);
    }
    return Prop::Getter(alloc(GetterProp{
        .span = span_from(start), .key = key, .type_ann = f->return_type, .body = f->body}));
  }
  if (first.sym == "set") {
    Function* f;
    {
      CtxScope scope = ctx_scope(0, ctx::InAsync | ctx::InGenerator);
      f = QN_TRY(parse_object_setter_function(key_span, start));
    }
    Pat this_param{};
    Pat param{};
    // For (this, v), next moves to 1 and param becomes params[1]. The split goes by count, not by
    // name: (a, b) puts `a` in this_param, but parse_object_setter_params has already reported
    // that list. Entries after the second are dropped.
    size_t next = 0;
    // { set x(this, v) {} }: with two or more, the first is the `this` parameter
    if (f->params.size >= 2) this_param = f->params[next++].pat;
    if (next < f->params.size) {
      param = f->params[next].pat;
    } else {
      // { set x() {} }
      emit_error(key_span, SyntaxErrorKind::SetterParam);
      param = Pat::Invalid(alloc(Invalid{Span{0, 0}}));
    }
    return Prop::Setter(alloc(SetterProp{.span = span_from(start),
                                         .key = key,
                                         .this_param = this_param,
                                         .param = param,
                                         .body = f->body}));
  }
  QN_ASSERT(first.sym == "async", "a prefixed property begins with get, set or async");
  Function* f = QN_TRY(parse_fn_params_and_body_async(Decorators{}, start, is_generator));
  return Prop::Method(alloc(MethodProp{.key = key, .function = f}));
}

Result<Function*> Parser::parse_object_setter_function(Span key_span, SourcePos start) {
  TsTypeParamDecl* type_params = nullptr;
  if (is_ts() && is(TokenKind::LAngle)) {
    // { set x<T>(v: T) {} }
    CtxScope scope = ctx_scope(ctx::InTypeContext);
    type_params = QN_TRY(parse_type_params(false, true));
  }
  if (!is(TokenKind::LParen)) return fail_expected(TokenKind::LParen);
  bump();
  List<Param> params;
  {
    // Defaults and patterns in the list belong to the setter, so the enclosing function's body,
    // async and generator flags are lifted while they are read.
    CtxScope scope =
        ctx_scope(ctx::InParamList, ctx::InFunctionBody | ctx::InAsync | ctx::InGenerator);
    params = QN_TRY(parse_object_setter_params(key_span));
  }
  if (!is(TokenKind::RParen)) return fail_expected(TokenKind::RParen);
  bump();
  TsTypeAnn* return_type = nullptr;
  if (is_ts() && is(TokenKind::Colon)) {
    // { set x(v): void {} }
    return_type = QN_TRY(parse_return_type_in_type_ctx(TokenKind::Colon));
  }
  BlockStmt* body = QN_TRY(parse_fn_body(false, false, all_params_simple(params)));
  // A null body means that none was written. A default value needs an implementation to apply it,
  // so each one is reported; the function is still returned.
  if (body == nullptr && is_ts()) {
    for (const Param& p : params) {
      // { set x(v = 1) }
      if (p.pat.kind == PatKind::Assign) emit_error(pat_span(p.pat), SyntaxErrorKind::TS2371);
    }
  }
  return alloc(Function{.params = params,
                        .decorators = Decorators{},
                        .span = span_from(start),
                        .ctxt = {},
                        .body = body,
                        .is_generator = false,
                        .is_async = false,
                        .type_params = type_params,
                        .return_type = return_type});
}

// Reports a wrong list without failing, so callers must cope with any number of parameters. (this,
// v) counts 1 and passes, (this) counts 0 and (a, b) counts 2, and both of those are reported.
Result<List<Param>> Parser::parse_object_setter_params(Span key_span) {
  List<Param> params = QN_TRY(parse_formal_params());
  size_t count = 0;
  for (const Param& p : params) {
    // { set x(this: T, v) {} }: a `this` parameter does not count
    const BindingIdent* b = p.pat.as_Ident();
    if (b == nullptr || !(b->id.sym == "this")) count++;
  }
  if (count != 1) emit_error(key_span, SyntaxErrorKind::SetterParam);
  // { set x(...v) {} }
  if (!params.empty() && params[0].pat.kind == PatKind::Rest) {
    // A lone rest parameter counts as 1 and so passes the test above, which is why it needs its
    // own report.
    emit_error(params[0].span, SyntaxErrorKind::RestPatInSetter);
  }
  if (is_ts() && lexer.target == TargetVersion::Es3) emit_error(key_span, SyntaxErrorKind::TS1056);
  return params;
}

// ---- Property names ----------------------------------------------------------------------------

Result<PropName> Parser::parse_prop_name() {
  switch (current.kind) {
    case TokenKind::StrLit: {
      // { 'a': 1 }
      StrToken t = take_str_token();
      // prev_span is read after the token has been taken, when it covers the literal itself. The
      // number and bigint cases rely on the same order.
      return PropName::Str(
          alloc(Str{.span = prev_span, .value = t.value, .raw = Opt<Atom>::some(t.raw)}));
    }
    case TokenKind::NumLit: {
      // { 1: a }
      NumToken t = take_num_token();
      return PropName::Num(
          alloc(Number{.span = prev_span, .value = t.value, .raw = Opt<Atom>::some(t.raw)}));
    }
    case TokenKind::BigIntLit: {
      // { 1n: a }
      BigIntToken t = take_bigint_token();
      return PropName::BigInt(
          alloc(BigInt{.span = prev_span, .value = t.value, .raw = Opt<Atom>::some(t.raw)}));
    }
    case TokenKind::LBracket: {
      // { [k]: v }
      SourcePos start = current.lo;
      bump();
      SourcePos first = current.lo;
      Expr expr = QN_TRY(parse_assignment_expr_with_in());
      // Outside TypeScript the comma is left for the `]` test below, which fails. Here [a, b]
      // becomes a single SeqExpr whose span runs from `a` to `b` without the brackets.
      if (is_ts() && is(TokenKind::Comma)) {
        // { [a, b]: 1 }: TypeScript reads the list, reports it and keys by the sequence
        ListBuilder<Expr> exprs(*this);
        exprs.push(expr);
        while (is(TokenKind::Comma)) {
          bump();
          Expr next = QN_TRY(parse_assignment_expr_with_in());
          exprs.push(next);
        }
        Span seq = span_from(first);
        emit_error(seq, SyntaxErrorKind::TS1171);
        expr = Expr::Seq(alloc(SeqExpr{.span = seq, .exprs = exprs.finish(arena())}));
      }
      if (!is(TokenKind::RBracket)) return fail_expected(TokenKind::RBracket);
      bump();
      return PropName::Computed(alloc(ComputedPropName{.span = span_from(start), .expr = expr}));
    }
    default:
      break;
  }
  if (is_word()) {
    // { if: 1 }  { this() {} }  { get: 1 }: every word is a plain name here
    Span span = current.span();
    // Taking the word advances current, so its span is saved first.
    Atom sym = take_word_token();
    return PropName::Ident(alloc(IdentName{.span = span, .sym = sym}));
  }
  // { #x: 1 }
  return fail_unexpected("identifier, string literal, numeric literal or [ for the computed key");
}

}  // namespace quern
