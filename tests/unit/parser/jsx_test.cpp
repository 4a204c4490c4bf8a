// JSX elements and fragments: names, attributes and their values, children, closing tags, the
// re-reading of ">"-tokens and of content, and the errors. Each case parses one expression and
// prints the JSX in a compact form close to its source.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lexer/error.h"
#include "parse_helper.h"

namespace quern::testing {
namespace {

// Source text is parsed as one expression, and the resulting tree is printed back by a family of
// show functions that call each other, since elements hold expressions and expressions hold
// elements. parse sets the context, runs the parser and returns the tree text and the recorded
// errors as two strings, and check_cases compares both for each row of a table. A fatal error
// takes the place of the tree. A few tests look at spans or at very deep input directly, because
// the printed form does not show them.
std::string show(const Expr& e);
std::string show_element(const JSXElement& el);
std::string show_fragment(const JSXFragment& f);

std::string show_name(const JSXElementName& n) {
  if (const Ident* id = n.as_Ident()) return std::string(id->sym.view());
  if (const JSXNamespacedName* ns = n.as_JSXNamespacedName()) {
    return std::string(ns->ns.sym.view()) + ":" + std::string(ns->name.sym.view());
  }
  const JSXMemberExpr* m = n.as_JSXMemberExpr();
  // A member name nests to the left: for a.b.c the object is itself the member a.b. It is wrapped
  // as an element name again so that the recursion prints "a.b" before ".c" is added.
  std::string obj = m->obj.as_Ident()
                        ? std::string(m->obj.as_Ident()->sym.view())
                        : show_name(JSXElementName::JSXMemberExpr(m->obj.as_JSXMemberExpr()));
  return obj + "." + std::string(m->prop.sym.view());
}

// The decoded value comes first and the source text with its quotes second, so 'x &amp; y' prints
// as str(x & y|'x &amp; y').
std::string show_str(const Str& s) {
  return "str(" + std::string(s.value.view()) + "|" + std::string(s.raw.value.view()) + ")";
}

std::string show_children(const List<JSXElementChild>& children) {
  std::string out;
  for (const JSXElementChild& c : children) {
    switch (c.kind) {
      case JSXElementChild::Kind::JSXText: {
        const JSXText& t = *c.as_JSXText();
        out += "\"" + std::string(t.value.view()) + "\"";
        // The raw text is added only where decoding changed something, which keeps cases without
        // entities short.
        if (t.value.view() != t.raw.view()) out += "(raw " + std::string(t.raw.view()) + ")";
        break;
      }
      case JSXElementChild::Kind::JSXExprContainer: {
        const JSXExpr& e = c.as_JSXExprContainer()->expr;
        // A container without an expression is legal among children, whether it is empty or holds
        // just a comment, and both print as {}.
        out += e.as_Expr() ? "{" + show(*e.as_Expr()) + "}" : "{}";
        break;
      }
      case JSXElementChild::Kind::JSXSpreadChild:
        out += "{..." + show(c.as_JSXSpreadChild()->expr) + "}";
        break;
      case JSXElementChild::Kind::JSXElement:
        out += show_element(*c.as_JSXElement());
        break;
      case JSXElementChild::Kind::JSXFragment:
        out += show_fragment(*c.as_JSXFragment());
        break;
    }
  }
  return out;
}

std::string show_element(const JSXElement& el) {
  const JSXOpeningElement& o = *el.opening;
  std::string out = "<" + show_name(o.name);
  // Only the number of type arguments is printed, so <C<A, B>> shows as <C<#2>>.
  if (o.type_args) out += "<#" + std::to_string(o.type_args->params.size) + ">";
  for (const JSXAttrOrSpread& a : o.attrs) {
    out += ' ';
    if (const SpreadElement* s = a.as_SpreadElement()) {
      out += "{..." + show(s->expr) + "}";
      continue;
    }
    const JSXAttr& attr = *a.as_JSXAttr();
    if (const IdentName* n = attr.name.as_Ident()) {
      out += n->sym.view();
    } else {
      const JSXNamespacedName& ns = *attr.name.as_JSXNamespacedName();
      out += std::string(ns.ns.sym.view()) + ":" + std::string(ns.name.sym.view());
    }
    // An attribute without a value prints as its bare name, with no "=".
    if (attr.value.is_none()) continue;
    out += '=';
    const JSXAttrValue& v = attr.value;
    if (const Str* s = v.as_Str()) {
      out += show_str(*s);
    } else if (const JSXExprContainer* c = v.as_JSXExprContainer()) {
      // The expression is dereferenced unchecked. That relies on the parser refusing an empty
      // container as an attribute value, which AttributeValueErrors tests with b={}.
      out += "{" + show(*c->expr.as_Expr()) + "}";
    } else if (const JSXElement* e = v.as_JSXElement()) {
      out += show_element(*e);
    } else {
      out += show_fragment(*v.as_JSXFragment());
    }
  }
  // The closing tag is read only past this point, so a self-closing element returns before
  // el.closing is touched.
  if (o.self_closing) return out + "/>";
  return out + ">" + show_children(el.children) + "</" + show_name(el.closing->name) + ">";
}

std::string show_fragment(const JSXFragment& f) { return "<>" + show_children(f.children) + "</>"; }

// Only the expression kinds that the tables need are spelled out. Any other kind prints as
// "<expr>", so a new case that depends on one needs a branch here.
std::string show(const Expr& e) {
  switch (e.kind) {
    case Expr::Kind::JSXElement:
      return show_element(*e.as_JSXElement());
    case Expr::Kind::JSXFragment:
      return show_fragment(*e.as_JSXFragment());
    case Expr::Kind::Ident:
      return std::string(e.as_Ident()->sym.view());
    case Expr::Kind::Lit:
      if (const Number* n = e.as_Lit()->as_Num()) return std::string(n->raw.value.view());
      return "<lit>";
    case Expr::Kind::Seq: {
      std::string out;
      for (const Expr& x : e.as_Seq()->exprs) out += (out.empty() ? "" : ", ") + show(x);
      return out;
    }
    case Expr::Kind::Bin: {
      const BinExpr& b = *e.as_Bin();
      // The parentheses make grouping visible: "<a/>>= b" prints as (<a/> >= b), which shows that
      // the element ended before the operator.
      return "(" + show(b.left) + " " + enum_text(b.op) + " " + show(b.right) + ")";
    }
    case Expr::Kind::Cond: {
      const CondExpr& c = *e.as_Cond();
      return show(c.test) + " ? " + show(c.cons) + " : " + show(c.alt);
    }
    case Expr::Kind::Invalid: {
      std::string out = "<invalid ";
      span_debug_fmt(e.as_Invalid()->span, out);
      return out + ">";
    }
    default:
      return "<expr>";
  }
}

// The extra text depends on the kind: a closing-tag mismatch names the tag that was opened, and
// Unexpected and Expected print their two texts in stored order. Other kinds show just their name
// and span.
std::string show_error(const Error& e) {
  std::string out(syntax_error_name(e.error.kind));
  if (e.error.kind == SyntaxErrorKind::JSXExpectedClosingTag) {
    out += "(" + std::string(e.error.atom1.view()) + ")";
  }
  if (e.error.kind == SyntaxErrorKind::Unexpected || e.error.kind == SyntaxErrorKind::Expected) {
    out += "(" + std::string(e.error.text1) + ", " + std::string(e.error.text2) + ")";
  }
  out += ' ';
  span_debug_fmt(e.span, out);
  return out;
}

struct Parsed {
  std::string tree;
  std::string errors;
};

constexpr ContextFlags kExprCtx = ctx::InOperatorAllowed | ctx::MayBeModule | ctx::TopLevel;

Parsed parse(std::string_view text, SyntaxOptions options = syntax::kCheckOptions) {
  TestParser t(text, options);
  // This assignment replaces the whole context, so every case starts from exactly these flags.
  t->lexer.ctx = kExprCtx;
  Parsed out;
  Result<Expr> r = t->parse_expr();
  out.tree = r.ok() ? show(r.value()) : "fatal " + show_error(*r.error());
  // A parse may succeed without using up its input. Naming the leftover token keeps such a case
  // from looking like a complete parse.
  if (r.ok() && !t->is(TokenKind::EndOfFile)) {
    out.tree += " |" + std::string(token_kind_name(t->current.kind));
  }
  // These are the errors the parser recorded and went on from. The fatal one is already in the
  // tree string, so a single case can show both.
  for (const Error* e : t->lexer.errors.errors) {
    if (!out.errors.empty()) out.errors += "; ";
    out.errors += show_error(*e);
  }
  return out;
}

struct Case {
  const char* text;
  const char* tree;
  // A row that leaves this out demands that no error was recorded.
  const char* errors = "";
};

void check_cases(const std::vector<Case>& cases, SyntaxOptions options = syntax::kCheckOptions) {
  for (const Case& c : cases) {
    Parsed p = parse(c.text, options);
    EXPECT_EQ(p.tree, c.tree) << "source: " << c.text;
    EXPECT_EQ(p.errors, c.errors) << "source: " << c.text;
  }
}

constexpr SyntaxOptions kJsx = syntax::JSX;

TEST(Jsx, ElementsFragmentsAndNesting) {
  // Keywords such as this and class are ordinary tag names, and a name may contain hyphens or even
  // end in one.
  check_cases({
      {"<div></div>", "<div></div>"},
      {"<div/>", "<div/>"},
      {"<div />", "<div/>"},
      {"<></>", "<></>"},
      {"<a><b></b></a>", "<a><b></b></a>"},
      {"<a><b/><>x</></a>", "<a><b/><>\"x\"</></a>"},
      {"<a.b></a.b>", "<a.b></a.b>"},
      {"<a.b.c/>", "<a.b.c/>"},
      {"<x:y></x:y>", "<x:y></x:y>"},
      {"<data-x aria-label='l'></data-x>", "<data-x aria-label=str(l|'l')></data-x>"},
      {"<this />", "<this/>"},
      {"<class />", "<class/>"},
      {"<a-/>", "<a-/>"},
  });
  // The same nesting must also parse with the JSX option alone.
  check_cases({{"<a><b></b></a>", "<a><b></b></a>"}}, kJsx);
}

TEST(Jsx, SpansOfTheParts) {
  TestParser t("<a b>x</a>");
  t->lexer.ctx = kExprCtx;
  Result<Expr> r = t->parse_expr();
  ASSERT_TRUE(r.ok());
  const JSXElement& el = *r.value().as_JSXElement();
  // Positions start at 1 and ends are exclusive. In "<a b>x</a>" the opening tag fills 1 to 5, x
  // is at 6 and the closing tag fills 7 to 10, so the element ends at 11.
  EXPECT_EQ(el.span, (Span{1, 11}));
  EXPECT_EQ(el.opening->span, (Span{1, 6}));
  EXPECT_EQ(el.opening->attrs[0].as_JSXAttr()->span, (Span{4, 5}));
  EXPECT_EQ(el.children[0].as_JSXText()->span, (Span{6, 7}));
  EXPECT_EQ(el.closing->span, (Span{7, 11}));

  TestParser f("<>{}</>");
  f->lexer.ctx = kExprCtx;
  Result<Expr> fr = f->parse_expr();
  ASSERT_TRUE(fr.ok());
  const JSXFragment& frag = *fr.value().as_JSXFragment();
  EXPECT_EQ(frag.span, (Span{1, 8}));
  EXPECT_EQ(frag.opening->span, (Span{1, 3}));
  EXPECT_EQ(frag.closing->span, (Span{5, 8}));
  const JSXExprContainer& c = *frag.children[0].as_JSXExprContainer();
  EXPECT_EQ(c.span, (Span{3, 5}));
  // An empty expression has zero width and sits just after the opening brace: "{" is at 3 and "}"
  // at 4.
  EXPECT_EQ(c.expr.as_JSXEmptyExpr()->span, (Span{4, 4}));
}

TEST(Jsx, ClosingTagsMustMatch) {
  // The error carries the opened name, while its span covers the name in the closing tag: in
  // "<a></b>" the b is at 6..7.
  check_cases({
      {"<a></b>", "fatal JSXExpectedClosingTag(a) 6..7"},
      {"<a.b></a.c>", "fatal JSXExpectedClosingTag(a.b) 8..11"},
      {"<x:y></x:z>", "fatal JSXExpectedClosingTag(x:y) 8..11"},
      {"<a.b></a>", "fatal JSXExpectedClosingTag(a.b) 8..9"},
      // The inner element's error ends the whole parse.
      {"<a><b></c></a>", "fatal JSXExpectedClosingTag(b) 9..10"},
      {"<a></a b>", "fatal Expected(>, b) 8..9"},
      {"<></a>", "fatal Expected(>, a) 5..6"},
      // A namespaced name has no member form.
      {"<a:b.c />", "fatal Unexpected(., jsx identifier) 5..6"},
      {"<a b:c.d />", "fatal Unexpected(., jsx identifier) 7..8"},
  });
}

TEST(Jsx, EndOfInputAmongChildren) {
  // The span is empty and sits one past the last character: "<div>" has five, so it is 6..6.
  // Inside an open brace, the missing "}" is reported instead of a missing tag.
  check_cases({
      {"<div>", "fatal Unexpected(<eof>, < (jsx tag start), jsx text or {) 6..6"},
      {"<div>text", "fatal Unexpected(<eof>, < (jsx tag start), jsx text or {) 10..10"},
      {"<a><b>", "fatal Unexpected(<eof>, < (jsx tag start), jsx text or {) 7..7"},
      {"<a>{x", "fatal Expected(}, <eof>) 6..6"},
  });
}

TEST(Jsx, AttributeValues) {
  // Decimal and hexadecimal character references are decoded, so &#65; becomes A and &#x42;
  // becomes B. An entity with an unknown name stays as written.
  check_cases({
      {"<a b />", "<a b/>"},
      {"<a b='x &amp; y' />", "<a b=str(x & y|'x &amp; y')/>"},
      // No escapes in attribute strings: the backslash is text and the string ends at the quote.
      {"<a b='x\\' />", "<a b=str(x\\|'x\\')/>"},
      {"<a b=\"&#65;&#x42;&unknown;\" />", "<a b=str(AB&unknown;|\"&#65;&#x42;&unknown;\")/>"},
      {"<a b='line\nbreak' />", "<a b=str(line\nbreak|'line\nbreak')/>"},
      // After white space the value is an ordinary string literal, escapes decoded.
      {"<a b= 'x\\n' />", "<a b=str(x\n|'x\\n')/>"},
      {"<a b={c} />", "<a b={c}/>"},
      {"<a b={c, d} />", "<a b={c, d}/>"},
      {"<a b=<c/> />", "<a b=<c/>/>"},
      {"<a b=<>x</> />", "<a b=<>\"x\"</>/>"},
      {"<a {...c} d />", "<a {...c} d/>"},
      {"<a xlink:href='u' />", "<a xlink:href=str(u|'u')/>"},
      {"<a b={c ? d : e} />", "<a b={c ? d : e}/>"},
  });
}

TEST(Jsx, AttributeValueErrors) {
  // Braces that are fine as a child are fatal as a value when empty. The last row yields two
  // errors: the string's own is recorded, then the tag fails because the input ends before its
  // closing angle.
  check_cases({
      {"<a b={} c/>", "fatal EmptyJSXAttr 6..8"},
      {"<a b=1 />", "fatal InvalidJSXValue 6..7"},
      {"<a b=", "fatal InvalidJSXValue 6..6"},
      {"<a b={c d} />", "fatal Expected(}, d) 9..10"},
      {"<a {c} />", "fatal Expected(..., c) 5..6"},
      {"<a {...c d} />", "fatal Expected(}, d) 10..11"},
      {"<a 1 />", "fatal Unexpected(numeric literal (1, 1), jsx identifier) 4..5"},
      // An unterminated attribute string is kept, with an error.
      {"<a b='x", "fatal Unexpected(<eof>, jsx identifier) 8..8", "UnterminatedStrLit 6..8"},
  });
}

TEST(Jsx, Children) {
  // White space is kept exactly: a lone space or newline becomes a text child, also between two
  // elements.
  check_cases({
      {"<a>x</a>", "<a>\"x\"</a>"},
      {"<a> </a>", "<a>\" \"</a>"},
      {"<a>\n</a>", "<a>\"\n\"</a>"},
      {"<a>x{y}z</a>", "<a>\"x\"{y}\"z\"</a>"},
      {"<a>{}</a>", "<a>{}</a>"},
      {"<a>{/* c */}</a>", "<a>{}</a>"},
      {"<a>{...b}</a>", "<a>{...b}</a>"},
      {"<a>{x, y}</a>", "<a>{x, y}</a>"},
      {"<a>{c ? d : e}</a>", "<a>{c ? d : e}</a>"},
      {"<a>x &amp; y</a>", "<a>\"x & y\"(raw x &amp; y)</a>"},
      {"<a><b/> <c/></a>", "<a><b/>\" \"<c/></a>"},
  });
}

TEST(Jsx, StrayBracesAndAnglesInTextAreReportedOnce) {
  // Each stray character gets an empty span at its own position and stays in the text, so "x}y>z"
  // remains one child.
  check_cases({
      {"<a>x}y>z</a>", "<a>\"x}y>z\"</a>",
       "UnexpectedTokenWithSuggestions 5..5; UnexpectedTokenWithSuggestions 7..7"},
      {"<a><b/>}</a>", "<a><b/>\"}\"</a>", "UnexpectedTokenWithSuggestions 8..8"},
  });
}

TEST(Jsx, TokensThatBeginWithAnAngleAreReadAgain) {
  // The lexer joins ">" with what follows, as in ">=" or ">>", but the tag needs only the first
  // ">". After an opening tag the rest becomes text, so "<a>=b" holds "=b". After a finished
  // element the rest is an operator again.
  check_cases({
      {"<a>=b</a>", "<a>\"=b\"</a>"},
      {"<a>>b</a>", "<a>\">b\"</a>", "UnexpectedTokenWithSuggestions 4..4"},
      {"<>=</>", "<>\"=\"</>"},
      {"<a/>>= b", "(<a/> >= b)"},
      {"<a></a>>b", "(<a></a> > b)"},
      {"<a b='c'>=</a>", "<a b=str(c|'c')>\"=\"</a>"},
  });
}

TEST(Jsx, AfterTheElement) {
  check_cases({
      {"<a/> + 1", "(<a/> + 1)"},
      {"<a></a>, 1", "<a></a>, 1"},
      {"c ? <a/> : <b/>", "c ? <a/> : <b/>"},
  });
}

TEST(Jsx, TypeArgumentsOfAnElement) {
  // The last row is not fatal: it returns a comparison whose left side is an invalid node at the
  // second "<", and stops at prop, which is the Identifier after the bar.
  check_cases({
      {"<C<string> prop={1} />", "<C<#1> prop={1}/>"},
      {"<C<A, B>></C>", "<C<#2>></C>"},
      // Without parsable type arguments the "<" is read as an attribute start.
      {"<C<string prop={1} />", "(<invalid 3..4> < string) |Identifier", "TS1109 3..4"},
  });
}

TEST(Jsx, UnicodeEscapeInANameIsAnError) {
  // The escape stands for a plain letter and is still refused. The span covers the whole name, so
  // with "a-" in front it runs from 2 to 10.
  check_cases({
      {"<\\u0061 />", "fatal InvalidUnicodeEscape 2..8"},
      {"<a-\\u0062 />", "fatal InvalidUnicodeEscape 2..10"},
  });
}

TEST(Jsx, DeepNestingEndsInTheGuardsError) {
  std::string text;
  // None of these tags is closed, so without a depth limit the parser would recurse 200000 levels.
  for (int i = 0; i < 200000; i++) text += "<a>";
  Parsed p = parse(text);
  // rfind with position 0 is a prefix test. The prefix alone is not enough, since running out of
  // input also gives Unexpected, so the next check looks for the nesting message itself.
  EXPECT_EQ(p.tree.rfind("fatal Unexpected(", 0), 0u) << p.tree.substr(0, 120);
  EXPECT_NE(p.tree.find("input that nests less deeply"), std::string::npos)
      << p.tree.substr(0, 120);
}

}  // namespace
}  // namespace quern::testing
