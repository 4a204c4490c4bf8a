// TypeScript types, lower half: the primary types (keyword types, references, queries, import
// types, literal and template literal types, type literals, tuples, parenthesised types) and
// mapped types.

#include <cstdio>
#include <string>

#include "ast/ts_ops.h"
#include "parser/parser.h"

namespace quern {

namespace {

// Looks at the token kind alone and leaves `out` untouched when it returns false, so a caller must
// test the result before reading it. Whether the keyword really stands for a type here is the
// caller's question, since `string.Foo` starts with the same token.
bool keyword_type_kind(TokenKind k, TsKeywordTypeKind& out) {
  using K = TsKeywordTypeKind;
  switch (k) {
    case TokenKind::AnyKw:
      out = K::TsAnyKeyword;
      return true;
    case TokenKind::UnknownKw:
      out = K::TsUnknownKeyword;
      return true;
    case TokenKind::NumberKw:
      out = K::TsNumberKeyword;
      return true;
    case TokenKind::ObjectKw:
      out = K::TsObjectKeyword;
      return true;
    case TokenKind::BooleanKw:
      out = K::TsBooleanKeyword;
      return true;
    case TokenKind::BigintKw:
      out = K::TsBigIntKeyword;
      return true;
    case TokenKind::StringKw:
      out = K::TsStringKeyword;
      return true;
    case TokenKind::SymbolKw:
      out = K::TsSymbolKeyword;
      return true;
    case TokenKind::VoidKw:
      out = K::TsVoidKeyword;
      return true;
    case TokenKind::UndefinedKw:
      out = K::TsUndefinedKeyword;
      return true;
    case TokenKind::NullKw:
      out = K::TsNullKeyword;
      return true;
    case TokenKind::NeverKw:
      out = K::TsNeverKeyword;
      return true;
    case TokenKind::IntrinsicKw:
      out = K::TsIntrinsicKeyword;
      return true;
    default:
      return false;
  }
}

// The literal of a literal type: the same payload under the type-level union.
TsLit lit_to_ts_lit(const Lit& lit) {
  if (Str* s = lit.as_Str()) return TsLit::Str(s);
  if (Number* n = lit.as_Num()) return TsLit::Number(n);
  if (BigInt* b = lit.as_BigInt()) return TsLit::BigInt(b);
  if (Bool* b = lit.as_Bool()) return TsLit::Bool(b);
  // Both callers check the token before parse_lit(), letting through only strings, numbers,
  // bigints and booleans. A new literal kind accepted there needs a branch here first.
  QN_UNREACHABLE("a literal type from a literal that is no string, number, bigint or boolean");
}

constexpr std::string_view kPrimaryTypeExpected =
    "an identifier, void, yield, null, await, break, a string literal, a numeric literal, true, "
    "false, `, -, import, this, typeof, {, [, (";

}  // namespace

// The order of the tests matters. `asserts this` must be caught before `asserts` can be taken for
// a type name, and keyword types come before references because `void` and `null` belong to both
// groups. `start` and `k` are read before any token is consumed, and each earlier branch that
// consumes one also returns, so the switch still sees the first token.
Result<TsType> Parser::parse_primary_type() {
  QN_PARSE_GUARD();
  SourcePos start = current.lo;
  TokenKind k = current.kind;

  // asserts this is T, asserts this
  if (k == TokenKind::AssertsKw && peek_kind() == TokenKind::ThisKw) {
    // The peek above has already proved that `this` comes next, which parse_this_type() relies on,
    // as it takes its token unchecked. Without `is`, type_ann stays null and the predicate means
    // plain `asserts this`.
    bump();
    TsThisType* this_type = parse_this_type();
    TsTypeAnn* type_ann = nullptr;
    if (eat(TokenKind::IsKw)) type_ann = QN_TRY(parse_type_annotation(false, current.lo));
    return TsType::TsTypePredicate(
        alloc(TsTypePredicate{.span = span_from(start),
                              .asserts = true,
                              .param_name = TsThisTypeOrIdent::TsThisType(this_type),
                              .type_ann = type_ann}));
  }

  // string, void, null, ...; but string.Foo and void.x are qualified names
  TsKeywordTypeKind keyword;
  if (keyword_type_kind(k, keyword) && peek_kind() != TokenKind::Dot) {
    bump();
    // After bump() prev_span is the keyword itself, so in `string[]` the node covers only `string`
    // and the brackets are left for the caller.
    return TsType::TsKeywordType(alloc(TsKeywordType{.span = prev_span, .kind = keyword}));
  }

  // `void` and `null` get this far only with a dot after them, the test above having taken the
  // plain keywords. They go through as names so that parse_entity_name() can read the whole of
  // `void.x` and report it.
  bool reference = k == TokenKind::Identifier || k == TokenKind::AwaitKw ||
                   k == TokenKind::BreakKw || k == TokenKind::YieldKw ||
                   is_contextual_word_kind(k) || k == TokenKind::VoidKw || k == TokenKind::NullKw;
  if (reference) {
    // Foo, A.B.C, Foo<T>; a parameter modifier here (private Foo) is an error
    bool skipped_modifier = skip_param_modifier();
    TsEntityName name = QN_TRY(parse_entity_name(true));
    TsTypeParamInstantiation* type_params = nullptr;
    // Foo\n<T> is Foo alone
    if (!current.had_line_break && (is(TokenKind::LAngle) || is(TokenKind::LShift))) {
      // `<<` is let in as well because `Foo<<T>() => void>` opens its argument list with that
      // single token. The helper stops on the closing `>`, which has to be bumped here, once its
      // context scope has ended.
      type_params = QN_TRY(parse_type_args_single_angles());
      bump();  // >
    }
    // Reported only now so that the span runs from the modifier to the end of the type arguments.
    // Parsing goes on and the reference is still returned.
    if (skipped_modifier) emit_error(span_from(start), SyntaxErrorKind::TS2369);
    return TsType::TsTypeRef(
        alloc(TsTypeRef{.span = span_from(start), .type_name = name, .type_params = type_params}));
  }

  switch (k) {
    case TokenKind::ThisKw: {
      // this, this is T (no line break before "is")
      TsThisType* this_type = parse_this_type();
      if (!current.had_line_break && is(TokenKind::IsKw)) {
        // Only the span is handed over; the tail allocates its own `this` node from it.
        return TsType::TsTypePredicate(QN_TRY(parse_type_predicate_tail(start, this_type->span)));
      }
      return TsType::TsThisType(this_type);
    }
    case TokenKind::TypeofKw: {
      // typeof a.b.default, typeof a<T>, typeof import("m").X<T>
      bump();
      TsTypeQueryExpr expr_name;
      if (is(TokenKind::ImportKw)) {
        // parse_import_type() reads its own qualifier and arguments. In `typeof import("m").X<T>`
        // the `<T>` therefore ends up in the import type, and type_args below stays null.
        expr_name = TsTypeQueryExpr::Import(QN_TRY(parse_import_type()));
      } else {
        expr_name = TsTypeQueryExpr::TsEntityName(alloc(QN_TRY(parse_entity_name(true))));
      }
      TsTypeParamInstantiation* type_args = nullptr;
      // Only "<": typeof a<<T>() => T> does not start type arguments here.
      if (!current.had_line_break && is(TokenKind::LAngle)) {
        type_args = QN_TRY(parse_type_args_single_angles());
        bump();  // >
      }
      return TsType::TsTypeQuery(alloc(
          TsTypeQuery{.span = span_from(start), .expr_name = expr_name, .type_args = type_args}));
    }
    case TokenKind::ImportKw:
      return TsType::TsImportType(QN_TRY(parse_import_type()));
    // "a", 1, 1n, true, false
    case TokenKind::StrLit:
    case TokenKind::NumLit:
    case TokenKind::BigIntLit:
    case TokenKind::TrueKw:
    case TokenKind::FalseKw: {
      Lit lit = QN_TRY(parse_lit());
      return TsType::TsLitType(
          alloc(TsLitType{.span = span_from(start), .lit = lit_to_ts_lit(lit)}));
    }
    case TokenKind::Minus:
      return parse_negative_lit_type();
    case TokenKind::NoSubstitutionTemplate: {
      // `text`: an invalid escape leaves the element without cooked text, with no error
      TokenValue v = cur_value();
      // The token's value and span are saved before bump() replaces the current token.
      Span tok = current.span();
      bump();
      Opt<LiteralAtom> cooked;
      if (v.cooked_error() == nullptr) cooked = Opt<LiteralAtom>::some(v.text.literal(atoms()));
      // The element's span leaves out the two backquotes: a token at 10 to 16 holding `text` gives
      // an element at 11 to 15.
      TplElement elem{.span = {tok.lo + 1, tok.hi - 1},
                      .tail = true,
                      .cooked = cooked,
                      .raw = v.raw.atom(atoms())};
      List<TplElement> quasis;
      // A template without substitutions has one element and no types, which keeps the rule of
      // parse_tpl_lit_type() that there is one more element than there are types.
      quasis.data = arena().alloc_array<TplElement>(1);
      quasis.data[0] = elem;
      quasis.size = 1;
      TsTplLitType* tpl =
          alloc(TsTplLitType{.span = span_from(start), .types = {}, .quasis = quasis});
      return TsType::TsLitType(alloc(TsLitType{.span = span_from(start), .lit = TsLit::Tpl(tpl)}));
    }
    case TokenKind::TemplateHead:
      return parse_tpl_lit_type();
    case TokenKind::LBrace: {
      // The lookahead rewinds whatever it reads, so both parsers start at the `{` and consume it
      // themselves.
      if (mapped_type_ahead()) return TsType::TsMappedType(QN_TRY(parse_mapped_type()));
      List<TsTypeElement> members = QN_TRY(parse_type_members());
      return TsType::TsTypeLit(alloc(TsTypeLit{.span = span_from(start), .members = members}));
    }
    case TokenKind::LBracket:
      return parse_tuple_type();
    case TokenKind::LParen: {
      bump();
      TsType inner;
      {
        // The second argument of ctx_scope() names flags to clear. Parentheses make the inner type
        // self-contained, so `(A extends B ? C : D)` may be conditional even where the surrounding
        // type may not. The block ends the scope before the `)` is consumed.
        CtxScope scope = ctx_scope(0, ctx::NoConditionalTypes);
        inner = QN_TRY(parse_type(current.lo));
      }
      if (!is(TokenKind::RParen)) return fail_expected(TokenKind::RParen);
      bump();
      return TsType::TsParenthesizedType(
          alloc(TsParenthesizedType{.span = span_from(start), .type_ann = inner}));
    }
    default:
      return fail_unexpected(kPrimaryTypeExpected);
  }
}

// Expects the `-` to be current. The sign is folded into the literal node instead of being kept as
// an operator: `-0x10` gets the value -16 and the raw text `-0x10`. Raw text is put together from
// the sign and the literal, so `- 1` has the raw text `-1` while its span still covers the space.
Result<TsType> Parser::parse_negative_lit_type() {
  // -1, -0x10, -1n; "- x" is no literal type
  SourcePos start = current.lo;
  bump();
  if (!is(TokenKind::NumLit) && !is(TokenKind::BigIntLit)) {
    return fail_unexpected("numeric literal or bigint literal");
  }
  Lit lit = QN_TRY(parse_lit());
  std::string raw = "-";
  if (Number* n = lit.as_Num()) {
    // This changes the node that `lit` refers to, so the conversion at the end picks up the new
    // value and raw text.
    n->value = -n->value;
    if (n->raw.present) {
      raw += n->raw.value.view();
    } else {
      char buf[40];
      // The value is already negated, so it is negated back to print the magnitude; the sign is in
      // `raw` already. A value of 1 became -1, prints as `1` and gives `-1`. Seventeen significant
      // digits are enough to read the same double back, and the longest such text fits in the
      // buffer.
      std::snprintf(buf, sizeof buf, "%.17g", -n->value);
      raw += buf;
    }
    n->raw = Opt<Atom>::some(atoms().intern(raw));
  } else if (BigInt* b = lit.as_BigInt()) {
    b->value.negative = !b->value.negative;
    if (b->raw.present) {
      raw += b->raw.value.view();
    } else {
      // The sign is cleared on a copy, because the node must keep its negative value while `raw`
      // needs only the digits after its `-`.
      BigIntValue magnitude = b->value;
      magnitude.negative = false;
      raw += magnitude.to_decimal();
    }
    b->raw = Opt<Atom>::some(atoms().intern(raw));
  }
  return TsType::TsLitType(alloc(TsLitType{.span = span_from(start), .lit = lit_to_ts_lit(lit)}));
}

Result<TsType> Parser::parse_tpl_lit_type() {
  // `a${T}b${U}c`: the types and the elements come in turn, so both go into one scratch list
  // (builders must nest) and are split afterwards.
  struct Part {
    TsType type;  // none for the head
    TplElement quasi;
  };
  SourcePos start = current.lo;
  ListBuilder<Part> parts(*this);
  TplElement head = QN_TRY(take_template_head(false));
  parts.push(Part{TsType{}, head});
  for (;;) {
    TsType type;
    {
      // A substitution is closed off by its braces, so a conditional type is allowed in it
      // whatever the type around the template forbids.
      CtxScope scope = ctx_scope(0, ctx::NoConditionalTypes);
      type = QN_TRY(parse_type(current.lo));
    }
    TplElement elem = QN_TRY(parse_template_element(false));
    parts.push(Part{type, elem});
    // The element without a following `${` is the only normal way out of the loop; a parse error
    // leaves through QN_TRY.
    if (elem.tail) break;
  }
  // Each part after the head pairs a type with the text behind it. For `a${T}b${U}c` the parts are
  // (none, a), (T, b) and (U, c), so n is 3, the types are T, U and the elements a, b, c. The loop
  // pushes at least one part after the head, so n is 2 or more and n - 1 cannot wrap.
  size_t n = parts.size();
  List<TsType> types;
  types.data = arena().alloc_array<TsType>(n - 1);
  types.size = static_cast<uint32_t>(n - 1);
  List<TplElement> quasis;
  quasis.data = arena().alloc_array<TplElement>(n);
  quasis.size = static_cast<uint32_t>(n);
  for (size_t i = 0; i < n; i++) {
    if (i != 0) types.data[i - 1] = parts[i].type;
    quasis.data[i] = parts[i].quasi;
  }
  Span span = span_from(start);
  TsTplLitType* tpl = alloc(TsTplLitType{.span = span, .types = types, .quasis = quasis});
  return TsType::TsLitType(alloc(TsLitType{.span = span, .lit = TsLit::Tpl(tpl)}));
}

// Tries to read `name:`, `name?:` or either with leading dots, and returns an empty pattern with
// the position restored if the colon is missing. `[string?]` looks like a label up to the `]`; it
// is then rewound and read again as an optional type.
Pat Parser::parse_tuple_label() {
  Speculation attempt(*this);
  std::optional<Span> dot3;
  if (is(TokenKind::DotDotDot)) dot3 = bump();
  Result<IdentName> name = parse_ident_name();
  // The failure is dropped on purpose: an element such as `{ a: T }` does not start with a name,
  // and that only means it has no label.
  if (!name.ok()) return Pat{};
  Ident id{.span = name.value().span, .ctxt = {}, .sym = name.value().sym, .optional = false};
  if (eat(TokenKind::Question)) {
    id.optional = true;
    // The name's span grows to take in the question mark, so `a?` is covered as a whole.
    id.span.hi = prev_span.hi;
  }
  if (!eat(TokenKind::Colon)) return Pat{};
  // Must come before the return, or the destructor would rewind over the label just read. Nodes
  // are allocated only after this point, so a rejected attempt builds none here.
  attempt.commit();
  Pat label = Pat::Ident(alloc(BindingIdent{.id = id, .type_ann = nullptr}));
  if (dot3) {
    label = Pat::Rest(alloc(RestPat{
        .span = span_from(dot3->lo), .dot3_token = *dot3, .arg = label, .type_ann = nullptr}));
  }
  return label;
  // An attempt neither committed nor rolled back rolls back when it ends.
}

Result<TsType> Parser::parse_tuple_type() {
  SourcePos start = current.lo;
  bump();  // [
  ListBuilder<TsTupleElement> elems(*this);
  while (!is(TokenKind::RBracket)) {
    // Taken before the label, so the spans of the element and of a rest or optional type in it
    // begin at the label when there is one.
    SourcePos elem_start = current.lo;
    // a: T, a?: T, ...rest: T[]
    Pat label = parse_tuple_label();
    TsType ty;
    // Dots are found here only for `...T` and `a: ...T`. In `...rest: T[]` the label has consumed
    // them and holds them as a rest pattern, and the type read below is plain `T[]`.
    if (eat(TokenKind::DotDotDot)) {
      // ...T, a: ...T
      TsType inner;
      {
        CtxScope scope = ctx_scope(0, ctx::NoConditionalTypes);
        inner = QN_TRY(parse_type(current.lo));
      }
      ty = TsType::TsRestType(alloc(TsRestType{.span = span_from(elem_start), .type_ann = inner}));
    } else {
      {
        CtxScope scope = ctx_scope(0, ctx::NoConditionalTypes);
        ty = QN_TRY(parse_type(current.lo));
      }
      // string?
      if (eat(TokenKind::Question)) {
        ty = TsType::TsOptionalType(
            alloc(TsOptionalType{.span = span_from(elem_start), .type_ann = ty}));
      }
    }
    elems.push(TsTupleElement{.span = span_from(elem_start), .label = label, .ty = ty});
    // Going back to the loop condition is what accepts the trailing comma, since a `]` then ends
    // the loop. `[]` never enters it and gives an empty list.
    if (eat(TokenKind::Comma)) continue;  // [a, b,] allows the trailing comma
    if (is(TokenKind::RBracket)) break;
    return fail_expected(TokenKind::Comma);
  }
  bump();  // ]
  List<TsTupleElement> list = elems.finish(arena());
  // [string?, number] is an error; [string?, ...number[]] and [a?: string, number] are not
  bool seen_optional = false;
  for (const TsTupleElement& e : list) {
    // Only the element's type is examined. The question mark of `a?: string` is stored in the
    // label, so such an element does not count as optional here.
    bool optional = e.ty.as_TsOptionalType() != nullptr;
    if (seen_optional && !optional && e.ty.as_TsRestType() == nullptr) {
      return fail_at(span_from(start), SyntaxErrorKind::TsRequiredAfterOptional);
    }
    // The flag stays set once raised. In `[string?, number]` the first element sets it, and the
    // second, neither optional nor rest, fails with the span of the whole tuple.
    seen_optional = seen_optional || optional;
  }
  return TsType::TsTupleType(alloc(TsTupleType{.span = span_from(start), .elem_types = list}));
}

// Decides between a mapped type and a type literal by reading ahead. The speculation is never
// committed, so every return leaves the parser back at the `{`.
bool Parser::mapped_type_ahead() {
  Speculation look(*this);
  bump();  // {
  // { +readonly ..., { -readonly ...
  if (is(TokenKind::Plus) || is(TokenKind::Minus)) {
    bump();
    // A leading sign settles the matter: without `readonly` after it, this is not treated as a
    // mapped type.
    return is(TokenKind::ReadonlyKw);
  }
  // { readonly [K in T]: V }, { [K in T]: V }; not { [k: string]: V } nor { [in: T]: U }
  eat(TokenKind::ReadonlyKw);
  if (!eat(TokenKind::LBracket)) return false;
  if (!is_word() || is_keyword_reserved_in_ctx(current.kind, lexer.ctx)) return false;
  bump();
  // The word after the bracket is not enough, as `[k: string]` and `[K in T]` begin alike; the
  // token behind it decides.
  return is(TokenKind::InKw);
}

// ---- Names -------------------------------------------------------------------------------------

Result<TsEntityName> Parser::parse_entity_name(bool allow_reserved) {
  // A loop builds the name from the left, so `A.B.C` becomes (A.B).C, and each qualified node
  // starts at the first name. `allow_reserved` affects only the parts after a dot: `typeof
  // a.b.default` passes true, the qualifier of an import type passes false.
  SourcePos start = current.lo;
  IdentName first = QN_TRY(parse_ident_name());
  // void.x: the span runs backwards, from the token after the name to the name's end.
  if (first.sym.view() == "void")
    emit_error(current.lo, first.span.hi, SyntaxError(SyntaxErrorKind::TS1005));
  TsEntityName left = TsEntityName::Ident(
      alloc(Ident{.span = first.span, .ctxt = {}, .sym = first.sym, .optional = false}));
  while (eat(TokenKind::Dot)) {
    if (!is_word() && !is(TokenKind::HashMark)) {
      // a.) keeps the "." consumed
      emit_error(current.lo, current.lo, SyntaxError(SyntaxErrorKind::TS1003));
      // The name read so far is returned as a success with the error recorded, so the caller
      // carries on from the token after the dot.
      return left;
    }
    IdentName right;
    if (allow_reserved) {
      right = QN_TRY(parse_ident_name());
    } else {
      Ident id = QN_TRY(parse_ident(false));
      right = IdentName{.span = id.span, .sym = id.sym};
    }
    left = TsEntityName::TsQualifiedName(
        alloc(TsQualifiedName{.span = span_from(start), .left = left, .right = right}));
  }
  return left;
}

Result<TsImportType*> Parser::parse_import_type() {
  SourcePos start = current.lo;
  bump();  // import
  if (!is(TokenKind::LParen)) return fail_expected(TokenKind::LParen);
  bump();
  Str arg;
  if (is(TokenKind::StrLit)) {
    StrToken s = take_str_token();
    // prev_span is the string's own span, because take_str_token() has just consumed it.
    arg = Str{.span = prev_span, .value = s.value, .raw = Opt<Atom>::some(s.raw)};
  } else if (is(TokenKind::LexingError)) {
    return Failure{take_lexing_error()};
  } else {
    // import(x): skipped, with an empty specifier
    Span skipped = bump();
    // Recovery skips exactly one token. `import(x)` then finds its `)` and yields a node, while
    // `import(x.y)` stops at the dot and fails the check for `)` below.
    emit_error(skipped, SyntaxErrorKind::TS1141);
    arg = Str{.span = skipped, .value = {}, .raw = Opt<Atom>::some(atoms().intern("\"\""))};
  }
  // Stays null for `import("m")` and also for `import("m",)`, where the comma is consumed before
  // the test for a brace fails.
  TsImportCallOptions* attributes = nullptr;
  // import("m",), import("m", { with: {...} })
  if (eat(TokenKind::Comma) && is(TokenKind::LBrace)) {
    SourcePos brace = current.lo;
    bump();
    if (!is(TokenKind::WithKw)) return fail_expected_text("with");
    bump();
    if (!is(TokenKind::Colon)) return fail_expected(TokenKind::Colon);
    bump();
    Expr with;
    {
      // The colons of this object literal are its own, so a conditional type around the import
      // must not influence how they are read.
      CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
      with = QN_TRY(parse_object_lit());
    }
    eat(TokenKind::Comma);
    if (!is(TokenKind::RBrace)) return fail_expected(TokenKind::RBrace);
    bump();
    attributes = alloc(TsImportCallOptions{.span = span_from(brace), .with = with.as_Object()});
  }
  if (!is(TokenKind::RParen)) return fail_expected(TokenKind::RParen);
  bump();
  TsEntityName qualifier;
  if (eat(TokenKind::Dot)) qualifier = QN_TRY(parse_entity_name(false));
  TsTypeParamInstantiation* type_args = nullptr;
  if (is(TokenKind::LAngle)) {
    type_args = QN_TRY(parse_type_args_single_angles());
    bump();  // >
  }
  return alloc(TsImportType{.span = span_from(start),
                            .arg = arg,
                            .qualifier = qualifier,
                            .type_args = type_args,
                            .attributes = attributes});
}

// Takes the current token without checking it; callers must have seen `this` first.
TsThisType* Parser::parse_this_type() {
  Span s = bump();
  return alloc(TsThisType{.span = s});
}

// Expects `is` to be current and consumes it unchecked. `start` lies at the `this` before it, so
// the predicate's span covers all of `this is T`.
Result<TsTypePredicate*> Parser::parse_type_predicate_tail(SourcePos start, Span this_span) {
  bump();  // is
  TsTypeAnn* type_ann = QN_TRY(parse_type_annotation(false, current.lo));
  return alloc(TsTypePredicate{
      .span = span_from(start),
      .asserts = false,
      .param_name = TsThisTypeOrIdent::TsThisType(alloc(TsThisType{.span = this_span})),
      .type_ann = type_ann});
}

// Returns with the closing `>` still current, and each caller must bump it. In `Array<Array<T>>`
// the inner reference consumes the first `>` and the outer one the second.
Result<TsTypeParamInstantiation*> Parser::parse_type_args_single_angles() {
  // Array<Array<T>>: inside type arguments ">>" must reach the list as two ">".
  CtxScope scope = ctx_scope(0, ctx::MergeAnglesInType);
  return parse_type_args();
}

// ---- Mapped types ------------------------------------------------------------------------------

Result<TsMappedType*> Parser::parse_mapped_type() {
  SourcePos start = current.lo;
  if (!is(TokenKind::LBrace)) return fail_expected(TokenKind::LBrace);
  bump();
  // readonly, +readonly, -readonly
  Opt<TsMappedTypeModifier> readonly;
  if (is(TokenKind::Plus) || is(TokenKind::Minus)) {
    // The sign is read before bump() moves past it. A bare `readonly` is recorded as True rather
    // than Plus, so `readonly` and `+readonly` stay distinct, and an absent modifier leaves the
    // option empty.
    TsMappedTypeModifier m =
        is(TokenKind::Plus) ? TsMappedTypeModifier::Plus : TsMappedTypeModifier::Minus;
    bump();
    if (!is(TokenKind::ReadonlyKw)) return fail_expected_text("readonly");
    bump();
    readonly = Opt<TsMappedTypeModifier>::some(m);
  } else if (eat(TokenKind::ReadonlyKw)) {
    readonly = Opt<TsMappedTypeModifier>::some(TsMappedTypeModifier::True);
  }
  if (!is(TokenKind::LBracket)) return fail_expected(TokenKind::LBracket);
  bump();
  IdentName name = QN_TRY(parse_ident_name());
  TsType constraint;
  {
    CtxScope scope = ctx_scope(ctx::InTypeContext);
    constraint = QN_TRY(parse_type_after_token(TokenKind::InKw, "in"));
  }
  // Built before `as` is looked at, so in `[K in T as U]` the parameter's span is `K in T` and the
  // renaming type is kept apart in name_type.
  TsTypeParam* type_param = alloc(
      TsTypeParam{.span = span_from(name.span.lo),
                  .name = Ident{.span = name.span, .ctxt = {}, .sym = name.sym, .optional = false},
                  .is_in = false,
                  .is_out = false,
                  .is_const = false,
                  .constraint = constraint,
                  .default_ = TsType{}});
  // [K in T as Exclude<K, "x">]
  TsType name_type;
  if (eat(TokenKind::AsKw)) {
    CtxScope scope = ctx_scope(0, ctx::NoConditionalTypes);
    name_type = QN_TRY(parse_type(current.lo));
  }
  if (!is(TokenKind::RBracket)) return fail_expected(TokenKind::RBracket);
  bump();
  // ?, +?, -?
  Opt<TsMappedTypeModifier> optional;
  if (is(TokenKind::Plus) || is(TokenKind::Minus)) {
    // Same scheme as for `readonly`: `+?` gives Plus, `-?` gives Minus and a bare `?` gives True.
    TsMappedTypeModifier m =
        is(TokenKind::Plus) ? TsMappedTypeModifier::Plus : TsMappedTypeModifier::Minus;
    bump();
    if (!is(TokenKind::Question)) return fail_expected(TokenKind::Question);
    bump();
    optional = Opt<TsMappedTypeModifier>::some(m);
  } else if (eat(TokenKind::Question)) {
    optional = Opt<TsMappedTypeModifier>::some(TsMappedTypeModifier::True);
  }
  // The value type may be left out: `{ [K in T] }` leaves type_ann as an empty type instead of
  // failing.
  TsType type_ann = QN_TRY(parse_opt_type_after_token(TokenKind::Colon));
  // { [K in T]: V; }, { [K in T]: V\n}; but not { [K in T]: V, }
  QN_TRY(expect_semicolon());
  if (!is(TokenKind::RBrace)) return fail_expected(TokenKind::RBrace);
  bump();
  return alloc(TsMappedType{.span = span_from(start),
                            .readonly = readonly,
                            .type_param = type_param,
                            .name_type = name_type,
                            .optional = optional,
                            .type_ann = type_ann});
}

}  // namespace quern
