// Binding patterns written as patterns (declarations, catch clauses, parameters) and formal
// parameter lists. Patterns first read as expressions are converted elsewhere.

#include "parser/parser.h"

namespace quern {

// Picks the pattern form from the current token and consumes nothing itself. Nested patterns come
// back here through parse_array_pattern, parse_object_pattern and parse_binding_element, so depth
// is bounded only by the input and the guard on entry. The lexical flag matters just for a plain
// name: the bracket and brace branches drop it, and the nested calls pass false.
Result<Pat> Parser::parse_binding_pattern(bool lexical) {
  QN_PARSE_GUARD();
  // let x  var yield  catch (e): which words are refused is the identifier rules' business
  if (is_word()) {
    BindingIdent b = QN_TRY(parse_binding_ident(lexical));
    return Pat::Ident(alloc(b));
  }
  switch (current.kind) {
    case TokenKind::LBrace: {
      // a ? ({ b }) => c : d  leaves no colon expected inside the pattern
      CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
      return parse_object_pattern();
    }
    case TokenKind::LBracket:
      return parse_array_pattern();
    case TokenKind::LexingError:
      return Failure{take_lexing_error()};
    default:
      return fail_unexpected("yield, an identifier, [ or {");
  }
}

// Expects [ as the current token. A separator is consumed at the bottom of the loop right after
// its element, so a comma seen at the top is a hole. [a,,b] gives a, an empty Pat and b; [a,]
// gives one element; [,] gives one hole.
Result<Pat> Parser::parse_array_pattern() {
  SourcePos start = current.lo;
  bump();  // [
  ListBuilder<Pat> elems(*this);
  // Outlives the iteration, while is_rest is reset for each element. In [...a, ...b, c] the
  // element ...b is reported at ...a, and c at ...b.
  std::optional<Span> last_rest;
  for (;;) {
    // [, , a]: holes
    while (is(TokenKind::Comma)) {
      bump();
      elems.push(Pat{});
    }
    if (is(TokenKind::RBracket)) {
      bump();
      bool optional = false;
      // declare function f([a]?)
      if ((has_syntax(syntax::DeclarationFile) || has_ctx(ctx::InAmbient)) &&
          is(TokenKind::Question)) {
        bump();
        optional = true;
      }
      // type_ann starts out null for each array pattern; parse_param fills it in when a parameter
      // carries an annotation.
      return Pat::Array(alloc(ArrayPat{.span = span_from(start),
                                       .elems = elems.finish(arena()),
                                       .optional = optional,
                                       .type_ann = nullptr}));
    }
    // [...a, b]: every element after a rest element is reported at that rest element
    if (last_rest) emit_error(*last_rest, SyntaxErrorKind::NonLastRestParam);
    Pat elem;
    bool is_rest = false;
    if (is(TokenKind::DotDotDot)) {
      Span dot3 = current.span();
      bump();
      // Reads a pattern and not a binding element, so a rest takes no default: in [...a = 1] the =
      // is still current below and fails as a missing comma.
      Pat arg = QN_TRY(parse_binding_pattern(false));
      Span span = span_from(dot3.lo);
      elem = Pat::Rest(
          alloc(RestPat{.span = span, .dot3_token = dot3, .arg = arg, .type_ann = nullptr}));
      last_rest = span;
      is_rest = true;
    } else {
      elem = QN_TRY(parse_binding_element());
    }
    elems.push(elem);
    // Leaves the ] unconsumed, so that the top of the loop is the single place that closes the
    // pattern.
    if (is(TokenKind::RBracket)) continue;
    if (is(TokenKind::Comma)) {
      Span comma = current.span();
      bump();
      // [...a,]  but not [...a,,], where the comma is followed by a hole
      if (is_rest && is(TokenKind::RBracket)) {
        emit_error(comma, SyntaxErrorKind::CommaAfterRestElement);
      }
      continue;
    }
    return fail_expected(TokenKind::Comma);
  }
}

// Expects { as the current token. Properties are collected first and the rules on rest properties
// are checked after the closing brace, when it is known which property is last. A property that
// fails to parse therefore returns before any of those reports.
Result<Pat> Parser::parse_object_pattern() {
  SourcePos start = current.lo;
  bump();  // {
  ListBuilder<ObjectPatProp> props(*this);
  std::optional<Span> trailing_comma;
  while (!is(TokenKind::RBrace)) {
    SourcePos prop_start = current.lo;
    ObjectPatProp prop;
    if (is(TokenKind::DotDotDot)) {
      // { ...rest }
      Span dot3 = current.span();
      bump();
      // Accepts any pattern here; the demand for a plain name is made after the loop, on the last
      // property.
      Pat arg = QN_TRY(parse_binding_pattern(false));
      prop = ObjectPatProp::Rest(alloc(RestPat{
          .span = span_from(prop_start), .dot3_token = dot3, .arg = arg, .type_ann = nullptr}));
    } else {
      PropName key = QN_TRY(parse_prop_name_in_key());
      if (is(TokenKind::Colon)) {
        // { a: b }  { 'a': [b] }  { [k]: v = 1 }
        bump();
        // A default after the colon belongs to the value: { b: c = 2 } becomes a KeyValue whose
        // value is an Assign pattern, whereas { c = 2 } becomes an Assign property that holds the
        // default itself.
        Pat value = QN_TRY(parse_binding_element());
        prop = ObjectPatProp::KeyValue(alloc(KeyValuePatProp{.key = key, .value = value}));
      } else {
        IdentName* name = key.as_Ident();
        // { 'a' }  { [k] }: only a name can stand alone
        if (name == nullptr) return fail_unexpected("an identifier");
        // Stays empty when the shorthand has no default, as in { a }.
        Expr value{};
        if (is(TokenKind::Eq)) {
          // { a = 1 }; the key may be any word: { if }, { eval = 1 }
          bump();
          value = QN_TRY(parse_assignment_expr_with_in());
        }
        // The key doubles as the bound name. It is built straight from the property name without
        // parse_binding_ident, which is why any word passes.
        BindingIdent binding{
            .id = Ident{.span = name->span, .ctxt = {}, .sym = name->sym, .optional = false},
            .type_ann = nullptr};
        prop = ObjectPatProp::Assign(
            alloc(AssignPatProp{.span = span_from(prop_start), .key = binding, .value = value}));
      }
    }
    props.push(prop);
    if (is(TokenKind::Comma)) {
      Span comma = current.span();
      bump();
      if (is(TokenKind::RBrace)) {
        // Set only for a comma directly before }, and used only if the last property turns out to
        // be a rest.
        trailing_comma = comma;
        break;
      }
      continue;
    }
    if (is(TokenKind::RBrace)) break;
    return fail_expected(TokenKind::Comma);
  }
  // Each way out of the loop that does not return leaves } as the current token, including the
  // empty pattern {}, which never enters the loop.
  bump();  // }
  // Taken before the optional ? is read, so the pattern's span stops at the brace.
  SourcePos end = prev_span.hi;

  size_t n = props.size();
  // Written as i + 1 < n because n is unsigned: with no properties, n - 1 would wrap around and
  // the loop would index past the list.
  for (size_t i = 0; i + 1 < n; i++) {
    // { ...a, b }
    if (RestPat* r = props[i].as_Rest()) emit_error(r->span, SyntaxErrorKind::NonLastRestParam);
  }
  if (n != 0) {
    if (RestPat* r = props[n - 1].as_Rest()) {
      // Unlike the other rest errors, which are emitted while parsing goes on, this one abandons
      // the pattern.
      if (r->arg.kind != PatKind::Ident) {
        // { ...{ a } }  { ...[a] }
        Error* e = make_error(r->span, SyntaxError(SyntaxErrorKind::DotsWithoutIdentifier));
        record_pending_lexing_error();
        return Failure{e};
      }
      // { ...a, }
      if (trailing_comma) emit_error(*trailing_comma, SyntaxErrorKind::CommaAfterRestElement);
    }
  }

  // In ambient code the ? is taken here, before parse_param can see it. Elsewhere it is left as
  // the current token for parse_param to judge.
  bool optional = false;
  // declare function f({ a }?)
  if ((has_syntax(syntax::DeclarationFile) || has_ctx(ctx::InAmbient)) && is(TokenKind::Question)) {
    bump();
    optional = true;
  }
  return Pat::Object(alloc(ObjectPat{.span = Span{start, end},
                                     .props = props.finish(arena()),
                                     .optional = optional,
                                     .type_ann = nullptr}));
}

// A pattern with an optional default, shared by array elements, property values and parameters.
// Without = the bare pattern is returned; with it the pattern becomes the left side of an Assign.
Result<Pat> Parser::parse_binding_element() {
  SourcePos start = current.lo;
  Pat pat = QN_TRY(parse_binding_pattern(false));
  if (!is(TokenKind::Eq)) return pat;
  // [a = 1]  { b: c = 2 }
  bump();
  Expr right = QN_TRY(parse_assignment_expr_with_in());
  // declare function f([a = 1])
  if (has_ctx(ctx::InAmbient)) emit_error(span_from(start), SyntaxErrorKind::TS2371);
  return Pat::Assign(alloc(AssignPat{.span = span_from(start), .left = pat, .right = right}));
}

// Starts after the opening parenthesis and returns with ) still current, so the caller consumes
// it. Commas here never make holes: in (a,,b) the second comma reaches parse_param and fails.
Result<List<Param>> Parser::parse_formal_params() {
  if (is(TokenKind::RParen)) return List<Param>{};
  ListBuilder<Param> params(*this);
  std::optional<Span> last_rest;
  for (;;) {
    // (...a, b): every parameter after a rest parameter is reported at that rest parameter
    if (last_rest) emit_error(*last_rest, SyntaxErrorKind::TS1014);
    // Taken before the decorators, so the Param span covers them; the span of a rest pattern
    // starts at its dots.
    SourcePos start = current.lo;
    Decorators decorators = QN_TRY(parse_decorators(false));
    Pat pat;
    bool is_rest = false;
    if (is(TokenKind::DotDotDot)) {
      SourcePos rest_start = current.lo;
      Span dot3 = current.span();
      bump();
      Pat arg = QN_TRY(parse_binding_pattern(false));
      if (is(TokenKind::Eq)) {
        // (...r = [])
        bump();
        Expr right = QN_TRY(parse_assignment_expr());
        // The default is reported but kept: it is parsed and wrapped around the argument, so the
        // list can be read to its end.
        emit_error(pat_span(arg), SyntaxErrorKind::TS1048);
        arg = Pat::Assign(
            alloc(AssignPat{.span = span_from(rest_start), .left = arg, .right = right}));
      }
      TsTypeAnn* type_ann = nullptr;
      // (...r: T[])
      if (is_ts() && is(TokenKind::Colon)) {
        type_ann = QN_TRY(parse_type_annotation(true, current.lo));
      }
      // Computed after the annotation but before a stray ?, so it covers the first and not the
      // second.
      Span span = span_from(rest_start);
      pat = Pat::Rest(
          alloc(RestPat{.span = span, .dot3_token = dot3, .arg = arg, .type_ann = type_ann}));
      last_rest = span;
      is_rest = true;
      // (...r?)
      if (is_ts() && is(TokenKind::Question)) {
        emit_error(current.span(), SyntaxErrorKind::TS1047);
        bump();
      }
    } else {
      pat = QN_TRY(parse_param());
    }
    params.push(Param{.span = span_from(start), .decorators = decorators, .pat = pat});
    if (is(TokenKind::Comma)) {
      Span comma = current.span();
      bump();
      // (...r,)
      if (is_rest && is(TokenKind::RParen)) {
        emit_error(comma, SyntaxErrorKind::CommaAfterRestElement);
      }
      if (is(TokenKind::RParen)) return params.finish(arena());
      continue;
    }
    if (is(TokenKind::RParen)) return params.finish(arena());
    return fail_expected(TokenKind::Comma);
  }
}

// Reads the parts in the order modifier, pattern with default, ?, annotation, default. For (a = 1)
// parse_binding_element takes the default at once. For (a: T = 1) it stops at the colon, the
// annotation is attached, and the = is handled near the end.
Result<Pat> Parser::parse_param() {
  SourcePos start = current.lo;
  // constructor(public a) is a parameter property; elsewhere the modifier is reported below
  bool modifier = skip_param_modifier();
  Pat pat = QN_TRY(parse_binding_element());
  // Records only a ? read in this method; one already consumed by the array or object pattern
  // parser leaves it false.
  bool made_optional = false;
  if (is_ts()) {
    // parse_binding_pattern yields an Ident, Array or Object and parse_binding_element can add an
    // Assign, so another kind here means those methods changed without this one.
    if (pat.kind != PatKind::Ident && pat.kind != PatKind::Array && pat.kind != PatKind::Object &&
        pat.kind != PatKind::Assign) {
      QN_UNREACHABLE(
          std::string("internal error: entered unreachable code: invalid syntax: Pat: ") +
          render_pat_debug(pat));
    }
    if (is(TokenKind::Question)) {
      // (a?)  ([a]?)  ({ a }?)
      Span q = current.span();
      bump();
      // The accessors give pointers to the nodes, so optional and type_ann are set in place and
      // pat needs no rebuilding.
      if (BindingIdent* b = pat.as_Ident()) {
        b->id.optional = true;
        made_optional = true;
      } else if (ArrayPat* a = pat.as_Array()) {
        a->optional = true;
        made_optional = true;
      } else if (ObjectPat* o = pat.as_Object()) {
        o->optional = true;
        made_optional = true;
      } else if (!has_syntax(syntax::DeclarationFile) && !has_ctx(ctx::InAmbient)) {
        // (a = 1?)
        Error* e = make_error(q, SyntaxError(SyntaxErrorKind::TsBindingPatCannotBeOptional));
        record_pending_lexing_error();
        return Failure{e};
      }
    }
    if (is(TokenKind::Colon)) {
      // (a: T)  ([a]: T)  (a = 1: T)
      TsTypeAnn* ann = QN_TRY(parse_type_annotation(true, current.lo));
      if (BindingIdent* b = pat.as_Ident()) {
        b->type_ann = ann;
      } else if (ArrayPat* a = pat.as_Array()) {
        a->type_ann = ann;
        // Array and object spans grow to take in the annotation; the identifier branch leaves its
        // span alone.
        a->span = Span{a->span.lo, ann->span.hi};
      } else if (ObjectPat* o = pat.as_Object()) {
        o->type_ann = ann;
        o->span = Span{o->span.lo, ann->span.hi};
      } else if (AssignPat* as = pat.as_Assign()) {
        // The annotation is parsed to get past it, then reported and not stored in the tree.
        emit_error(Span{as->span.lo, ann->span.hi}, SyntaxErrorKind::TSTypeAnnotationAfterAssign);
      }
    }
  }
  if (is(TokenKind::Eq)) {
    // (a?: T = 1)
    bump();
    if (made_optional) emit_error(pat_span(pat), SyntaxErrorKind::TS1015);
    Expr right = QN_TRY(parse_assignment_expr());
    // declare function f(a = 1)
    if (has_ctx(ctx::InAmbient)) emit_error(span_from(start), SyntaxErrorKind::TS2371);
    // The annotated pattern becomes the left side: (a: T = 1) is an Assign whose left is a with
    // type T.
    pat = Pat::Assign(alloc(AssignPat{.span = span_from(start), .left = pat, .right = right}));
  }
  // function f(public a): only constructors have parameter properties
  if (modifier) emit_error(span_from(start), SyntaxErrorKind::TS2369);
  return pat;
}

}  // namespace quern
