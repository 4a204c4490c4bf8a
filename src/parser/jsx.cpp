// JSX elements and fragments: the parser picks, token by token, whether the lexer reads
// ordinary tokens, JSX tag tokens or JSX content, and reads quoted attribute values itself.

#include "common/utf8.h"
#include "parser/parser.h"

namespace quern {

namespace {

using K = TokenKind;

// The check before an attempt and the record of a failed one must use the same tag, otherwise a
// failure would not be found again.
constexpr AttemptTag kJsxTypeArgs{"type arguments of a JSX element"};
// An element in operand position ends with an ordinary read, a child with a content read.
constexpr AttemptTag kReuseJsx[2] = {{"<jsx> child"}, {"<jsx> operand"}};

IdentName ident_name_of(const Ident& id) { return IdentName{.span = id.span, .sym = id.sym}; }

}  // namespace

// ---- Token reading in the JSX modes ------------------------------------------------------------

bool Parser::jsx_at_rangle_token() const {
  // In `<a>=x</a>` an ordinary read takes `>=` as one token and hides the end of the tag. Plain
  // `>` is not listed because it needs no second read.
  switch (current.kind) {
    // >= >> >>> >>= >>>=
    case K::RAngleEq:
    case K::RShift:
    case K::URShift:
    case K::RShiftEq:
    case K::URShiftEq:
      return true;
    default:
      return false;
  }
}

// Reads the current token again from its own first character, so that `>>` yields the `>` that
// ends the tag and leaves the rest for the next read. Callers test for K::RAngle afterwards.
void Parser::jsx_rescan_tag() {
  discard_peek();
  set_current(lexer.next_jsx_tag_token_at(current.lo));
}

// Steps over the current token like bump(), but reads the next one as content. prev_span takes the
// span of the token being left, so spans computed after the call can end there.
void Parser::jsx_bump_content() {
  discard_peek();
  Span old = current.span();
  Token next = lexer.next_jsx_content_token();
  prev_span = old;
  set_current(next);
}

// Turns the current token, however it was read, into a content token starting at the same place.
// prev_span stays as it is, since nothing is consumed.
void Parser::jsx_reread_content() {
  discard_peek();
  // Text just read in content mode would read the same again, and would report a stray "}" or
  // ">" in it a second time.
  if (current.kind == K::JSXTextRun && lexer.input.pos() == current.hi) return;
  // The content read starts at the input position, not at current.lo, so the input has to go back
  // to the token's first character.
  if (lexer.input.pos() != current.lo) lexer.input.reset_to(current.lo);
  set_current(lexer.next_jsx_content_token());
}

// Lets a word run on past the end of an ordinary token: `data-x` arrives as the word `data` and
// becomes one name. Callers do this for every word, keywords included, because parse_jsx_ident
// accepts only JSXName and Identifier.
void Parser::jsx_extend_name(SourcePos start) {
  discard_peek();
  // Whether the word was written with an escape, from its text: the flag the lexer set when it
  // read the word does not survive a rolled-back attempt that read further (as the generic arrow
  // attempt at the "<" before the name does). The suffix's escapes add to it.
  std::string_view word = lexer.input.slice(current.lo, current.hi);
  // The flags are overwritten, not added to: an Escaped bit left by an earlier token would make
  // parse_jsx_ident reject a plain name.
  lexer.token_flags = word.find('\\') != std::string_view::npos ? token_flags::Escaped : 0;
  set_current(lexer.extend_jsx_name(start));
}

// ---- Elements and fragments --------------------------------------------------------------------

Result<Expr> Parser::parse_jsx_element_expr(SourcePos start) {
  CtxScope scope = ctx_scope(0, ctx::MergeAnglesInType);
  JsxNode node = QN_TRY(parse_jsx_element_or_fragment(start, true));
  return jsx_to_expr(node);
}

// Expects exactly one of the two pointers to be set. A node with neither would become a fragment
// holding null, so convert only the result of a successful parse.
Expr Parser::jsx_to_expr(JsxNode node) {
  if (node.element != nullptr) return Expr::JSXElement(node.element);
  return Expr::JSXFragment(node.fragment);
}

Result<Parser::JsxNode> Parser::parse_jsx_element_or_fragment(SourcePos start, bool in_expression) {
  QN_PARSE_GUARD();
  // Set ahead of the reuse lookup, so an element answered from a kept result sets it too.
  hints.jsx = true;
  // In TypeScript every element in operand position is first tried as a generic arrow's type
  // parameters, and each such attempt parses the first child as an operand: the children of
  // nested elements are parsed again by every enclosing attempt.
  // Finished parses are kept and found again only under MuteErrors (see paren_reuse_begin).
  if (!has_ctx(ctx::MuteErrors)) return parse_jsx_element_or_fragment_uncached(start, in_expression);
  return parse_jsx_element_or_fragment_reused(start, in_expression);
}

Result<Parser::JsxNode> Parser::parse_jsx_element_or_fragment_reused(SourcePos start,
                                                                     bool in_expression) {
  // The same text parsed as a child and as an operand is kept under two tags, because the parser
  // stands on a different kind of token afterwards.
  const AttemptTag& tag = kReuseJsx[in_expression ? 1 : 0];
  ParenReuseHit done = paren_reuse_lookup(tag);
  if (done.found) {
    // A kept failure is returned as the same error, without parsing again.
    if (done.error != nullptr) return Failure{done.error};
    // Kept results are stored as Expr. Whatever is not an element is taken for a fragment, which
    // holds because only jsx_to_expr supplies the successful results stored below.
    return done.expr.kind == Expr::Kind::JSXElement
               ? JsxNode{.element = done.expr.as_JSXElement()}
               : JsxNode{.fragment = done.expr.as_JSXFragment()};
  }
  ParenReuseMark mark = paren_reuse_begin(tag);
  // Held as a Result, not unwrapped with QN_TRY: an early return on failure would skip
  // paren_reuse_end, and the failure would not be recorded.
  Result<JsxNode> r = parse_jsx_element_or_fragment_uncached(start, in_expression);
  paren_reuse_end(mark, r.ok() ? jsx_to_expr(r.value()) : Expr{}, r.error());
  return r;
}

// What follows `<` decides the form: `>` at once means a fragment, anything else must be a name,
// then optional type arguments and attributes, then either `/>` or children and a closing tag of
// the same name.
Result<Parser::JsxNode> Parser::parse_jsx_element_or_fragment_uncached(SourcePos start,
                                                                       bool in_expression) {
  QN_TRY(expect_token(K::LAngle));
  // `<>=x</>`: the ordinary read after `<` gives `>=`. Reading it again as a tag token gives `>`
  // and leaves `=x` to be the first child.
  if (jsx_at_rangle_token()) jsx_rescan_tag();

  // The token after the final ">": ordinary after an operand or attribute value, content after
  // a child.
  auto bump_final = [&] {
    if (in_expression) {
      bump();
    } else {
      jsx_bump_content();
    }
  };

  if (is(K::RAngle)) {
    // <>...</>
    Span opening{start, current.hi};
    // An ordinary bump would skip white space, and parse_jsx_children would then start behind it:
    // the blank in `<> a</>` would be lost from the text.
    jsx_bump_content();
    List<JSXElementChild> children = QN_TRY(parse_jsx_children());
    SourcePos closing_start = current.lo;
    QN_TRY(expect_token(K::LAngleSlash));
    if (jsx_at_rangle_token()) jsx_rescan_tag();
    if (!is(K::RAngle)) return fail_expected(K::RAngle);
    // Saved before bump_final replaces the current token.
    SourcePos end = current.hi;
    bump_final();
    return JsxNode{
        .fragment = alloc(JSXFragment{.span = {start, end},
                                      .opening = alloc(JSXOpeningFragment{opening}),
                                      .children = children,
                                      .closing = alloc(JSXClosingFragment{{closing_start, end}})})};
  }

  JSXElementName name;
  {
    // The scope also covers the read of the token behind the name, and ends before the type
    // arguments, which are parsed under the caller's flags.
    CtxScope scope = ctx_scope(0, ctx::MergeAnglesInType);
    name = QN_TRY(parse_jsx_element_name());
  }

  // <C<string> prop={1} />
  TsTypeParamInstantiation* type_args = nullptr;
  if (is_ts() && is(K::LAngle) && !paren_attempt_failed_before(kJsxTypeArgs)) {
    // A failure is filed under the position of the `<` and the context flags as they stood when
    // the attempt began.
    SourcePos at = current.lo;
    ContextFlags at_ctx = lexer.ctx;
    Speculation attempt(*this);
    Result<TsTypeParamInstantiation*> args = parse_type_args();
    if (args.ok()) {
      bump();  // >
      attempt.commit();
      type_args = args.value();
    } else {
      // The error from the type arguments is dropped. The parser is back at `<`, which the
      // attribute loop cannot use, so parse_jsx_ident reports it there.
      attempt.rollback();
      paren_remember_failed_attempt(kJsxTypeArgs, at, at_ctx);
    }
  }

  ListBuilder<JSXAttrOrSpread> attrs(*this);
  // Only `/` or `>` ends the loop normally. Any other token that starts no attribute, the end of
  // input included, fails in parse_jsx_ident, so the loop cannot spin.
  for (;;) {
    if (jsx_at_rangle_token()) jsx_rescan_tag();
    if (is(K::Slash) || is(K::RAngle)) break;
    if (is(K::LBrace)) {
      // {...props}
      bump();
      Span dots = current.span();
      // Inside a tag a brace can only open a spread: `<a {b}>` fails here.
      QN_TRY(expect_token(K::DotDotDot));
      Expr expr = QN_TRY(parse_assignment_expr());
      QN_TRY(expect_token(K::RBrace));
      attrs.push(
          JSXAttrOrSpread::SpreadElement(alloc(SpreadElement{.dot3_token = dots, .expr = expr})));
      continue;
    }
    // a  data-x  xlink:href  aria-label="l"
    SourcePos attr_start = current.lo;
    if (is_word()) jsx_extend_name(attr_start);
    Ident first = QN_TRY(parse_jsx_ident());
    JSXAttrName attr_name;
    // One colon at most: in `a:b:c` the attribute `a:b` ends without a value, and the next round
    // fails on the second colon.
    if (is(K::Colon)) {
      bump();
      if (is_word()) jsx_extend_name(current.lo);
      Ident second = QN_TRY(parse_jsx_ident());
      attr_name = JSXAttrName::JSXNamespacedName(
          alloc(JSXNamespacedName{.span = {attr_start, second.span.hi},
                                  .ns = ident_name_of(first),
                                  .name = ident_name_of(second)}));
    } else {
      attr_name = JSXAttrName::Ident(alloc(ident_name_of(first)));
    }
    JSXAttrValue value;
    {
      CtxScope scope = ctx_scope(0, ctx::InConditional | ctx::ExpectConditionalColon);
      value = QN_TRY(parse_jsx_attr_value());
    }
    attrs.push(JSXAttrOrSpread::JSXAttr(
        alloc(JSXAttr{.span = span_from(attr_start), .name = attr_name, .value = value})));
  }

  if (is(K::Slash)) {
    // <a />
    bump();
    if (jsx_at_rangle_token()) jsx_rescan_tag();
    if (!is(K::RAngle)) return fail_expected(K::RAngle);
    SourcePos end = current.hi;
    bump_final();
    auto* opening = alloc(JSXOpeningElement{.name = name,
                                            .span = {start, end},
                                            .attrs = attrs.finish(arena()),
                                            .self_closing = true,
                                            .type_args = type_args});
    return JsxNode{.element = alloc(JSXElement{.span = {start, end}, .opening = opening})};
  }

  // <a>...</a>
  auto* opening = alloc(JSXOpeningElement{.name = name,
                                          .span = {start, current.hi},
                                          .attrs = attrs.finish(arena()),
                                          .self_closing = false,
                                          .type_args = type_args});
  jsx_bump_content();
  List<JSXElementChild> children = QN_TRY(parse_jsx_children());
  SourcePos closing_start = current.lo;
  QN_TRY(expect_token(K::LAngleSlash));
  JSXElementName closing_name = QN_TRY(parse_jsx_element_name());
  if (jsx_at_rangle_token()) jsx_rescan_tag();
  if (!is(K::RAngle)) return fail_expected(K::RAngle);
  SourcePos end = current.hi;
  bump_final();
  // Names are compared as joined text, so white space within them does not count: `<a.b>` is
  // closed by `</a . b>`.
  Atom opening_text = jsx_element_name_text(name);
  if (!(opening_text == jsx_element_name_text(closing_name))) {
    // <a></b>
    return fail_span(span_of(closing_name),
                     SyntaxError::with_atom(SyntaxErrorKind::JSXExpectedClosingTag, opening_text));
  }
  auto* closing = alloc(JSXClosingElement{.span = {closing_start, end}, .name = closing_name});
  return JsxNode{
      .element = alloc(JSXElement{
          .span = {start, end}, .opening = opening, .children = children, .closing = closing})};
}

Result<List<JSXElementChild>> Parser::parse_jsx_children() {
  ListBuilder<JSXElementChild> children(*this);
  for (;;) {
    jsx_reread_content();
    switch (current.kind) {
      case K::LBrace: {
        // {expr}  {}  {...spread}
        CtxScope scope = ctx_scope(0, ctx::InConditional | ctx::ExpectConditionalColon);
        JSXElementChild child = QN_TRY(parse_jsx_expr_container());
        children.push(child);
        break;
      }
      case K::LAngle: {
        // <b/>  <>...</>
        JsxNode node;
        {
          CtxScope scope = ctx_scope(0, ctx::MergeAnglesInType);
          // false makes the child end with a content read, which keeps the blank before `x` in
          // `<a><b/> x</a>`.
          node = QN_TRY(parse_jsx_element_or_fragment(current.lo, false));
        }
        children.push(node.element != nullptr ? JSXElementChild::JSXElement(node.element)
                                              : JSXElementChild::JSXFragment(node.fragment));
        break;
      }
      case K::LAngleSlash:
        // `</` stays current: the caller takes its position as the start of the closing tag and
        // then consumes it.
        return children.finish(arena());
      case K::JSXTextRun: {
        // The token's value lives in the lexer and the next read may replace it, so both atoms are
        // made before jsx_bump_content.
        const TokenValue& v = cur_value();
        auto* text = alloc(JSXText{
            .span = current.span(), .value = v.text.atom(atoms()), .raw = v.raw.atom(atoms())});
        children.push(JSXElementChild::JSXText(text));
        jsx_bump_content();
        break;
      }
      default:
        // <div> followed by the end of input
        return fail_unexpected("< (jsx tag start), jsx text or {");
    }
  }
}

Result<JSXElementChild> Parser::parse_jsx_expr_container() {
  SourcePos start = current.lo;
  bump();  // {
  if (is(K::DotDotDot)) {
    // {...children}
    bump();
    Expr expr = QN_TRY(parse_expr());
    // Only checked, not consumed with expect_token: that would read the text behind the brace as
    // ordinary code. jsx_bump_content steps over it instead.
    if (!is(K::RBrace)) return fail_expected(K::RBrace);
    jsx_bump_content();
    return JSXElementChild::JSXSpreadChild(
        alloc(JSXSpreadChild{.span = span_from(start), .expr = expr}));
  }
  JSXExpr inner;
  if (is(K::RBrace)) {
    // {}  {/* comment */}
    SourcePos at = current.lo;
    // Zero width, at the closing brace: for `{ }` starting at 10 the empty expression is 12 to 12,
    // while the container runs from 10 to 13.
    inner = JSXExpr::JSXEmptyExpr(alloc(JSXEmptyExpr{{at, at}}));
  } else {
    Expr expr = QN_TRY(parse_expr());
    if (!is(K::RBrace)) return fail_expected(K::RBrace);
    inner = JSXExpr::Expr(box(expr));
  }
  jsx_bump_content();
  return JSXElementChild::JSXExprContainer(
      alloc(JSXExprContainer{.span = span_from(start), .expr = inner}));
}

// ---- Names -------------------------------------------------------------------------------------

Result<JSXElementName> Parser::parse_jsx_element_name() {
  SourcePos start = current.lo;
  if (is_word()) jsx_extend_name(start);
  Ident first = QN_TRY(parse_jsx_ident());
  JSXElementName name = JSXElementName::Ident(alloc(first));
  if (is(K::Colon)) {
    // svg:rect
    bump();
    if (is_word()) jsx_extend_name(current.lo);
    Ident second = QN_TRY(parse_jsx_ident());
    name =
        JSXElementName::JSXNamespacedName(alloc(JSXNamespacedName{.span = {start, second.span.hi},
                                                                  .ns = ident_name_of(first),
                                                                  .name = ident_name_of(second)}));
  }
  while (is(K::Dot)) {
    // a.b.c; a:b.c has no node form (a namespaced name is no member object)
    if (name.kind == JSXElementName::Kind::JSXNamespacedName) {
      return fail_unexpected("jsx identifier");
    }
    bump();
    if (is_word()) jsx_extend_name(current.lo);
    Ident part = QN_TRY(parse_jsx_ident());
    // The name so far becomes the object of the next member, so `a.b.c` nests to the left: `a.b`
    // is built first and is then the object of `c`. Each of these spans begins at the first name.
    JSXObject obj = name.kind == JSXElementName::Kind::Ident
                        ? JSXObject::Ident(name.as_Ident())
                        : JSXObject::JSXMemberExpr(name.as_JSXMemberExpr());
    name = JSXElementName::JSXMemberExpr(alloc(
        JSXMemberExpr{.span = {start, part.span.hi}, .obj = obj, .prop = ident_name_of(part)}));
  }
  return name;
}

Result<Ident> Parser::parse_jsx_ident() {
  if (!is(K::JSXName) && !is(K::Identifier)) return fail_unexpected("jsx identifier");
  // Names may not contain escapes, even where an ordinary identifier could. The flag belongs to
  // the current token, so it is tested before bump.
  if (lexer.token_flags & token_flags::Escaped) {
    return fail_here(SyntaxErrorKind::InvalidUnicodeEscape);
  }
  Span span = current.span();
  Atom sym = cur_value().text.atom(atoms());
  bump();
  return Ident{.span = span, .sym = sym, .optional = false};
}

// Gives the text used to match tags and to name the expected closing tag: `a`, `a:b` or `a.b.c`.
Atom Parser::jsx_element_name_text(const JSXElementName& name) {
  if (const Ident* id = name.as_Ident()) return id->sym;
  std::string text;
  if (const JSXNamespacedName* ns = name.as_JSXNamespacedName()) {
    text.append(ns->ns.sym.view());
    text.push_back(':');
    text.append(ns->name.sym.view());
  } else {
    // The dotted chain from its first name outwards.
    std::vector<const JSXMemberExpr*> chain;
    // For `a.b.c` the walk goes from the outside in: it collects the nodes for `c` and then `b`,
    // and on reaching the innermost object puts `a` into the text.
    const JSXMemberExpr* m = name.as_JSXMemberExpr();
    while (m != nullptr) {
      chain.push_back(m);
      const JSXMemberExpr* inner = m->obj.as_JSXMemberExpr();
      if (inner == nullptr) text.append(m->obj.as_Ident()->sym.view());
      m = inner;
    }
    // Backwards over the chain, adding `.b` and then `.c`. The test comes before the decrement, so
    // the unsigned index reaches 0 without wrapping inside the loop.
    for (size_t i = chain.size(); i-- > 0;) {
      text.push_back('.');
      text.append(chain[i]->prop.sym.view());
    }
  }
  return intern_thread(text, atoms());
}

// ---- Attribute values --------------------------------------------------------------------------

Result<JSXAttrValue> Parser::parse_jsx_attr_value() {
  // `<a b/>`: an attribute without `=` gets an empty value, and nothing is consumed.
  if (!is(K::Eq)) return JSXAttrValue{};
  // The character right after "=" decides; the lexer must stand there.
  discard_peek();
  uint8_t c = lexer.input.at_end() ? 0 : lexer.input.peek();
  if (!lexer.input.at_end() && (c == '"' || c == '\'')) {
    // a="x &amp; y"   no escapes, references decoded
    Str str = read_jsx_attr_string();
    return JSXAttrValue::Str(alloc(str));
  }
  bump();
  switch (current.kind) {
    case K::StrLit: {
      // a= "x\n"   after white space an ordinary string literal, escapes and all
      Span span = current.span();
      StrToken s = take_str_token();
      return JSXAttrValue::Str(
          alloc(Str{.span = span, .value = s.value, .raw = Opt<Atom>::some(s.raw)}));
    }
    case K::LBrace: {
      // a={expr}
      SourcePos start = current.lo;
      bump();
      if (is(K::RBrace)) {
        // The closing brace is consumed first so that the error span covers both braces.
        bump();
        return fail_span(span_from(start), SyntaxErrorKind::EmptyJSXAttr);
      }
      Expr expr = QN_TRY(parse_expr());
      if (!is(K::RBrace)) return fail_expected(K::RBrace);
      // An ordinary read, unlike after a container among children: more of the tag follows.
      bump();
      return JSXAttrValue::JSXExprContainer(
          alloc(JSXExprContainer{.span = span_from(start), .expr = JSXExpr::Expr(box(expr))}));
    }
    case K::LAngle: {
      // a=<b/>   a=<>x</>
      JsxNode node;
      {
        CtxScope scope = ctx_scope(0, ctx::MergeAnglesInType);
        // true because the token after the nested element belongs to the enclosing tag and must be
        // read as an ordinary one.
        node = QN_TRY(parse_jsx_element_or_fragment(current.lo, true));
      }
      if (node.element != nullptr) return JSXAttrValue::JSXElement(node.element);
      return JSXAttrValue::JSXFragment(node.fragment);
    }
    default:
      // a=1, and "=" at the end of input
      return fail_here(SyntaxErrorKind::InvalidJSXValue);
  }
}

// Entered with `=` current and the input on the opening quote. A backslash is plain text, so
// `"a\"` is complete at its second quote, and line breaks are part of the value.
Str Parser::read_jsx_attr_string() {
  SourceInput& in = lexer.input;
  SourcePos quote_pos = in.pos();
  char quote = static_cast<char>(in.peek());
  in.cur++;
  std::string value;
  const char* segment = in.cur;
  while (!in.at_end() && *in.cur != quote) {
    if (*in.cur == '&') {
      // `"x &amp; y"`: `x` and its blank are copied here, the decoded `&` follows, and the new
      // segment starts after the reference, to be copied once the loop ends.
      value.append(segment, in.cur);
      // The decoder has to move in.cur past the `&`, or the loop would meet the same one again.
      append_utf8(value, lexer.decode_jsx_char_ref());
      segment = in.cur;
      continue;
    }
    in.cur++;
  }
  value.append(segment, in.cur);
  if (in.at_end()) {
    // Reported without failing: the value read up to the end of input is still returned.
    lexer.emit_lexer_error_span(quote_pos, in.end_pos,
                                SyntaxError(SyntaxErrorKind::UnterminatedStrLit));
  } else {
    in.cur++;  // the closing quote
  }
  SourcePos end = in.pos();
  // The value is copied into the arena because the local string ends with this call. The raw text
  // is a slice of the source, quotes included.
  lexer.state.token_value.set_str(TokenText::of(arena().copy(value), true),
                                  TokenText::of(in.slice(quote_pos, end)));
  // Installed as if the lexer had read it, with the input already behind the string, so that
  // take_str_token can consume it and move on to the next token.
  set_current(Token{quote_pos, end, K::StrLit, lexer.state.had_line_break});
  StrToken s = take_str_token();
  return Str{.span = {quote_pos, end}, .value = s.value, .raw = Opt<Atom>::some(s.raw)};
}

}  // namespace quern
