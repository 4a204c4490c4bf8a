// Literal tokens as literal nodes, and template literals, untagged and tagged. A template comes
// from the lexer in chunks: after each substitution the `}` that closes it is read again as the
// template's continuation.

#include "parser/parser.h"

namespace quern {

namespace {
using K = TokenKind;
}  // namespace

Result<Lit> Parser::parse_lit() {
  switch (current.kind) {
    case K::StrLit: {
      StrToken t = take_str_token();
      return Lit::Str(
          alloc(Str{.span = prev_span, .value = t.value, .raw = Opt<Atom>::some(t.raw)}));
    }
    case K::NumLit: {
      NumToken t = take_num_token();
      return Lit::Num(
          alloc(Number{.span = prev_span, .value = t.value, .raw = Opt<Atom>::some(t.raw)}));
    }
    case K::BigIntLit: {
      BigIntToken t = take_bigint_token();
      return Lit::BigInt(
          alloc(BigInt{.span = prev_span, .value = t.value, .raw = Opt<Atom>::some(t.raw)}));
    }
    case K::TrueKw:
    case K::FalseKw: {
      bool value = is(K::TrueKw);
      return Lit::Bool(alloc(Bool{.span = bump(), .value = value}));
    }
    case K::NullKw:
      return Lit::Null(alloc(Null{.span = bump()}));
    case K::EndOfFile:
      return Failure{eof_error(current.lo)};
    default:
      // The callers look at the token first; any other token is no literal.
      return fail_here(SyntaxErrorKind::TS1109);
  }
}

Result<Opt<LiteralAtom>> Parser::template_cooked(const TokenValue& v, bool tagged) {
  if (Error* escape = v.cooked_error()) {
    // tag`\unicode` keeps its raw text; `\unicode` is an error.
    if (!tagged) return Failure{escape};
    return Opt<LiteralAtom>{};
  }
  return Opt<LiteralAtom>::some(v.text.literal(atoms()));
}

Result<TplElement> Parser::take_template_head(bool tagged) {
  Token head = current;
  TokenValue v = cur_value();
  Opt<LiteralAtom> cooked = QN_TRY(template_cooked(v, tagged));
  Atom raw = v.raw.atom(atoms());
  bump();
  // `abc${   : the element is abc, without the backquote and the "${".
  return TplElement{
      .span = {head.lo + 1, head.hi - 2}, .tail = false, .cooked = cooked, .raw = raw};
}

Result<TplElement> Parser::parse_template_element(bool tagged) {
  if (is(K::RBrace)) {
    // }abc${   }abc`   : the brace closes a substitution; read the chunk that follows it.
    discard_peek();
    set_current(lexer.rescan_template_continuation(current.lo, false));
  }
  switch (current.kind) {
    case K::TemplateMiddle:
    case K::TemplateTail: {
      Token chunk = current;
      bool tail = is(K::TemplateTail);
      TokenValue v = cur_value();
      bump();
      Opt<LiteralAtom> cooked = QN_TRY(template_cooked(v, tagged));
      SourcePos hi = chunk.hi - (tail ? 1 : 2);
      return TplElement{
          .span = {chunk.lo, hi}, .tail = tail, .cooked = cooked, .raw = v.raw.atom(atoms())};
    }
    case K::LexingError:
      // an unterminated template
      return Failure{take_lexing_error()};
    default:
      // `${a b}`
      return fail_unexpected("`}`");
  }
}

Result<Tpl*> Parser::parse_tpl(bool tagged) {
  TplElement first = QN_TRY(take_template_head(tagged));
  // The substitutions and the elements after them alternate; one list holds both.
  struct Part {
    Expr expr;
    TplElement quasi;
  };
  ListBuilder<Part> parts(*this);
  for (;;) {
    Expr e;
    {
      CtxScope scope = ctx_scope(ctx::InOperatorAllowed);
      e = QN_TRY(parse_expr());
    }
    TplElement quasi = QN_TRY(parse_template_element(tagged));
    parts.push(Part{e, quasi});
    if (quasi.tail) break;
  }
  size_t n = parts.size();
  Expr* exprs = arena().alloc_array<Expr>(n);
  TplElement* quasis = arena().alloc_array<TplElement>(n + 1);
  quasis[0] = first;
  for (size_t i = 0; i < n; i++) {
    exprs[i] = parts[i].expr;
    quasis[i + 1] = parts[i].quasi;
  }
  return alloc(Tpl{.span = {},
                   .exprs = List<Expr>{exprs, static_cast<uint32_t>(n)},
                   .quasis = List<TplElement>{quasis, static_cast<uint32_t>(n + 1)}});
}

Result<Tpl*> Parser::take_nosub_template(bool tagged) {
  Token t = current;
  TokenValue v = cur_value();
  Opt<LiteralAtom> cooked = QN_TRY(template_cooked(v, tagged));
  Atom raw = v.raw.atom(atoms());
  bump();
  TplElement* quasi =
      alloc(TplElement{.span = {t.lo + 1, t.hi - 1}, .tail = true, .cooked = cooked, .raw = raw});
  return alloc(Tpl{.span = t.span(), .exprs = {}, .quasis = List<TplElement>{quasi, 1}});
}

Result<TaggedTpl*> Parser::parse_tagged_tpl(Expr tag, TsTypeParamInstantiation* type_args) {
  SourcePos tag_start = expr_span(tag).lo;
  Tpl* tpl;
  if (is(K::NoSubstitutionTemplate)) {
    // Read the template again from its backquote.
    discard_peek();
    set_current(lexer.rescan_template_continuation(current.lo, true));
    if (is(K::LexingError)) return Failure{take_lexing_error()};
    tpl = QN_TRY(take_nosub_template(true));
  } else {
    SourcePos start = current.lo;
    tpl = QN_TRY(parse_tpl(true));
    tpl->span = span_from(start);
  }
  Span span{tag_start, tpl->span.hi};
  // a?.b`x`
  if (tag.kind == Expr::Kind::OptChain) emit_error(span, SyntaxErrorKind::TaggedTplInOptChain);
  return alloc(TaggedTpl{.span = span, .tag = tag, .type_params = type_args, .tpl = tpl});
}

}  // namespace quern
