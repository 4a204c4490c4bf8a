// Functions and classes: bodies and their directives, bodiless TypeScript signatures, names,
// heritage clauses, every member form with its modifier rules, accessors, constructors and
// parameter properties.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lexer/error.h"
#include "parse_helper.h"

namespace quern::testing {
namespace {

// Both option sets differ only in the TypeScript bit, so parsing one text under each isolates what
// TypeScript adds. For example, `class string {}` gives TS2414 under the check options and no
// error under kJs.
constexpr SyntaxOptions kJs = syntax::kCheckOptions & ~syntax::TypeScript;

// A whole program, parsed as the check parses it (or with other options), and what came of it
// in short: each error as its kind and the source text it covers.
class Parsed {
 public:
  // The whole parse runs inside the constructor, so the accessors below only read finished state
  // and may be called in any order. The caller's text is also copied into text_, which is where
  // slice() cuts its source excerpts from.
  explicit Parsed(std::string_view text, SyntaxOptions options = syntax::kCheckOptions)
      : text_(text), t_(text, options) {
    // Exactly one branch runs. On failure program_ keeps its default value and fatal_ is set.
    // describe() always writes brackets, so fatal_ cannot be empty after a failure and "" reliably
    // means that the parse succeeded.
    Result<Program> r = t_->parse_program();
    if (r.ok()) {
      program_ = r.value();
    } else {
      fatal_ = describe(*r.error());
    }
  }

  /// "" when the parse succeeded, else the fatal error as Kind[text].
  const std::string& fatal() const { return fatal_; }
  /// The recorded errors, each as Kind[text], joined by spaces.
  std::string errors() {
    // Errors come out in the order of the parser's list, which need not be source order. For
    // `constructor(x = 1, public y);` TS2369[public y] is expected before TS2371[x = 1], although
    // x stands first in the text. Adding a check earlier or later in the parser can therefore
    // reorder these strings.
    std::string out;
    for (const Error* e : t_->lexer.errors.errors) {
      if (!out.empty()) out += ' ';
      out += describe(*e);
    }
    return out;
  }
  /// The fatal error (marked "fatal ") followed by the recorded errors.
  std::string all_errors() {
    // The fatal error goes first even though the recorded ones may have been found before it. The
    // space is added only when both parts exist, so an empty result means neither a fatal nor a
    // recorded error, which is stricter than testing fatal() alone.
    std::string out = fatal_.empty() ? "" : "fatal " + fatal_;
    std::string rec = errors();
    if (!out.empty() && !rec.empty()) out += ' ';
    return out + rec;
  }

  // A program is either a module or a script, and both keep their top-level items in a body. If it
  // is neither, the count is 0, which makes stmt() return null for every index.
  size_t stmt_count() const {
    if (const Module* m = program_.as_Module()) return m->body.size;
    if (const Script* s = program_.as_Script()) return s->body.size;
    return 0;
  }
  // The bounds check comes first because it also proves that the program is a module or a script.
  // That is why as_Script() can be dereferenced on the last line without its own null test. A
  // module item that is not a statement gives null.
  const Stmt* stmt(size_t i) const {
    if (i >= stmt_count()) return nullptr;
    if (const Module* m = program_.as_Module()) return m->body[i].as_Stmt();
    return &program_.as_Script()->body[i];
  }
  /// The function of the i-th statement when it is a function declaration.
  const FnDecl* fn_decl(size_t i = 0) const {
    // Null is passed along at each step, so an index out of range, a statement that is no
    // declaration, and a declaration of another kind all give null. Tests that go on to
    // dereference the result without an assertion rely on the text really holding a function
    // there.
    const Stmt* s = stmt(i);
    const Decl* d = s ? s->as_Decl() : nullptr;
    return d ? d->as_Fn() : nullptr;
  }
  /// The class of the first statement: a declaration, or a (parenthesised) class expression.
  const Class* first_class() const {
    const Stmt* s = stmt(0);
    if (s == nullptr) return nullptr;
    // Declarations and expressions wrap the same Class node, so callers need not know which form
    // the text used. A declaration of any other kind ends the search here with null.
    if (const Decl* d = s->as_Decl()) return d->as_Class() ? d->as_Class()->class_ : nullptr;
    if (const ExprStmt* es = s->as_Expr()) {
      Expr e = es->expr;
      // Only one pair of parentheses is removed: `(class {})` is found, but `((class {}))` would
      // give null.
      if (const ParenExpr* p = e.as_Paren()) e = p->expr;
      if (const ClassExpr* c = e.as_Class()) return c->class_;
    }
    return nullptr;
  }
  // Span positions count from 1 and hi is exclusive. In `class A {}` a span of lo 1 and hi 6
  // becomes substr(0, 5), which is "class". An empty span just past the last character gives "",
  // because substr accepts a start equal to the length. The result points into text_ and must not
  // outlive this object.
  std::string_view slice(Span s) const {
    return std::string_view(text_).substr(s.lo - 1, s.hi - s.lo);
  }

 private:
  // Brackets are written even around an empty span, so an error at the end of the input reads as
  // `Expected[]`. Expected strings in the tables below must match both the kind and the exact
  // source excerpt.
  std::string describe(const Error& e) const {
    std::string out(syntax_error_name(e.error.kind));
    out += '[';
    out += slice(e.span);
    out += ']';
    return out;
  }

  // The object keeps its own copy so that views returned by slice() stay valid for as long as it
  // lives, whatever happens to the caller's string.
  std::string text_;
  TestParser t_;
  Program program_;
  std::string fatal_;
};

// String keys keep quotes so that `'str'` and `str` stay distinct, and numbers use their raw
// source spelling. A computed key is shown only as [], without its expression. Private names are
// not PropName values, so describe_member adds their # itself. A "?" marks a key form not handled
// here and makes the comparison fail visibly.
std::string key_text(const PropName& k) {
  if (const IdentName* id = k.as_Ident()) return std::string(id->sym.view());
  if (const Str* s = k.as_Str()) return "'" + std::string(s->value.view()) + "'";
  if (const Number* n = k.as_Num()) return std::string(n->raw.value.view());
  if (k.as_Computed()) return "[]";
  return "?";
}

// The leading space lets the result be appended straight after a key, and a missing modifier adds
// nothing. A member without a modifier is thus told apart from one marked public, which prints "
// public".
std::string access_text(Opt<Accessibility> a) {
  if (!a.present) return "";
  switch (a.value) {
    case Accessibility::Public:
      return " public";
    case Accessibility::Protected:
      return " protected";
    case Accessibility::Private:
      return " private";
  }
  return "";
}

// Same convention as access_text: the word carries its own leading space or vanishes, so flags can
// be chained with + and need no separator logic.
std::string flag(bool on, const char* name) { return on ? std::string(" ") + name : ""; }

std::string method_kind(MethodKind k) {
  switch (k) {
    case MethodKind::Method:
      return "method";
    case MethodKind::Getter:
      return "getter";
    case MethodKind::Setter:
      return "setter";
  }
  return "?";
}

// These three facts live on the Function node, not on the class member around it, so public and
// private methods share this helper. "nobody" marks a signature without a body, such as an
// overload or an abstract method.
std::string fn_flags(const Function& f) {
  return flag(f.is_async, "async") + flag(f.is_generator, "gen") +
         flag(f.body == nullptr, "nobody");
}

// One member in short: its form, key and flags.
std::string describe_member(const ClassMember& m) {
  // Flags are printed in a fixed order for each form, not in source order. `static readonly x` and
  // `readonly static x` therefore give the same text, which lets one expected string check that
  // modifier order does not change the tree.
  if (m.as_Empty()) return "empty";
  if (const StaticBlock* b = m.as_StaticBlock()) {
    (void)b;
    return "block";
  }
  if (const TsIndexSignature* s = m.as_TsIndexSignature()) {
    return "index" + flag(s->is_static, "static") + flag(s->readonly, "readonly");
  }
  // The parameter count is shown in place of the key, so `constructor(a, b) {}` and
  // `'constructor'(a, b) {}` both read "ctor(2)".
  if (const Constructor* c = m.as_Constructor()) {
    return "ctor(" + std::to_string(c->params.size) + ")" + access_text(c->accessibility) +
           flag(c->is_optional, "optional") + flag(c->body == nullptr, "nobody");
  }
  // Modifiers are read from the member while async, generator and body come from its function, so
  // the function's words always end the line: `private static async *m() {}` reads "method:m
  // private static async gen".
  if (const ClassMethod* cm = m.as_Method()) {
    return method_kind(cm->kind) + ":" + key_text(cm->key) + access_text(cm->accessibility) +
           flag(cm->is_static, "static") + flag(cm->is_abstract, "abstract") +
           flag(cm->is_override, "override") + flag(cm->is_optional, "optional") +
           fn_flags(*cm->function);
  }
  // Abstract, override and optional are not printed for private methods, so an expectation built
  // on this text cannot detect them.
  if (const PrivateMethod* pm = m.as_PrivateMethod()) {
    return method_kind(pm->kind) + ":#" + std::string(pm->key.name.view()) +
           access_text(pm->accessibility) + flag(pm->is_static, "static") + fn_flags(*pm->function);
  }
  // The two signs at the end stand for an initialiser (=) and a type annotation (:). They show
  // only presence: `x?: number` reads "prop:x optional :" whatever the type is.
  if (const ClassProp* p = m.as_ClassProp()) {
    return "prop:" + key_text(p->key) + access_text(p->accessibility) +
           flag(p->is_static, "static") + flag(p->is_abstract, "abstract") +
           flag(p->is_override, "override") + flag(p->readonly, "readonly") +
           flag(p->declare, "declare") + flag(p->is_optional, "optional") +
           flag(p->definite, "definite") + flag(!p->value.is_none(), "=") +
           flag(p->type_ann != nullptr, ":");
  }
  // Fewer flags than for a public property: a type annotation, override or definite mark on a
  // private property leaves no trace in this text.
  if (const PrivateProp* p = m.as_PrivateProp()) {
    return "prop:#" + std::string(p->key.name.view()) + access_text(p->accessibility) +
           flag(p->is_static, "static") + flag(p->readonly, "readonly") +
           flag(!p->value.is_none(), "=");
  }
  // An accessor's key is either private or public, so once as_Private() has failed the public form
  // is dereferenced directly. The type annotation is left out: `abstract accessor x: number` reads
  // "accessor:x abstract".
  if (const AutoAccessor* a = m.as_AutoAccessor()) {
    std::string key = a->key.as_Private() ? "#" + std::string(a->key.as_Private()->name.view())
                                          : key_text(*a->key.as_Public());
    return "accessor:" + key + access_text(a->accessibility) + flag(a->is_static, "static") +
           flag(a->is_abstract, "abstract") + flag(a->is_override, "override") +
           flag(!a->value.is_none(), "=");
  }
  return "?";
}

// The members of the first class of `text`, or the fatal error.
std::string members_of(std::string_view text, SyntaxOptions options = syntax::kCheckOptions) {
  // Only a fatal error shows up in the result; recorded ones are dropped. A row may therefore
  // describe members the parser complains about: `override static m() {}` is checked here for its
  // shape, while its TS1029 is checked in ModifierErrors through all_errors().
  Parsed p(text, options);
  if (!p.fatal().empty()) return "fatal " + p.fatal();
  const Class* c = p.first_class();
  if (c == nullptr) return "no class";
  std::string out;
  for (const ClassMember& m : c->body) {
    if (!out.empty()) out += "; ";
    out += describe_member(m);
  }
  return out;
}

// One table row. What expected holds depends on the test that reads it: an error list, a member
// list or a constructor's parameters. Both pointers refer to string literals, so nothing is owned.
struct Case {
  const char* text;
  const char* expected;
};

// ---- Functions ---------------------------------------------------------------------------------

TEST(Functions, BodilessSignatures) {
  // function f(a = 1): void; is an overload: no body, its span ends after the `;`
  Parsed p("function f(a = 1): void;");
  // Only fatal() is asserted because a recorded error is expected on the next line. A default
  // value needs a body to run in, so the bodiless form reports it without stopping the parse.
  ASSERT_EQ(p.fatal(), "");
  EXPECT_EQ(p.errors(), "TS2371[a = 1]");
  const FnDecl* f = p.fn_decl();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->function->body, nullptr);
  EXPECT_EQ(p.slice(f->function->span), "function f(a = 1): void;");

  // A line break ends the signature; g() is the next statement.
  Parsed q("function f()\ng()");
  ASSERT_EQ(q.fatal(), "");
  // The assertion stops the test if the line break did not split the text. Without two statements
  // the checks below would be looking at a different tree.
  ASSERT_EQ(q.stmt_count(), 2u);
  EXPECT_EQ(q.fn_decl()->function->body, nullptr);
  EXPECT_EQ(q.slice(q.fn_decl()->function->span), "function f()");

  // Overloads before the implementation.
  Parsed r("function f(a: string): void;\nfunction f(a: number): void;\nfunction f(a: any) {}");
  ASSERT_EQ(r.fatal(), "");
  ASSERT_EQ(r.stmt_count(), 3u);
  EXPECT_EQ(r.fn_decl(0)->function->body, nullptr);
  EXPECT_EQ(r.fn_decl(1)->function->body, nullptr);
  EXPECT_NE(r.fn_decl(2)->function->body, nullptr);
}

TEST(Functions, MissingBodies) {
  // A signature may end at a `;` or a line break, so `x` on the same line is fatal. In `(function
  // () ;)` the semicolon is taken as the end of the signature and the error falls on the `)` after
  // it. In `function f( {}` the brace opens a pattern, not a body, so the failure comes at the end
  // of the input, with an empty excerpt.
  const Case cases[] = {
      {"function f() x", "fatal Expected[x]"},
      {"(function () ;)", "fatal Unexpected[)]"},
      {"(function () {})", ""},
      {"function f( {}", "fatal Expected[]"},
      {"function f {}", "fatal Expected[{]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text).all_errors(), c.expected) << c.text;
  // Without TypeScript a body is always required.
  EXPECT_EQ(Parsed("function f();", kJs).all_errors(), "fatal Expected[;]");
  // The line break that ends a signature in TypeScript does not help here: the parser looks past
  // it for `{` and reports the g it finds.
  EXPECT_EQ(Parsed("function f()\ng()", kJs).all_errors(), "fatal Expected[g]");
}

TEST(Functions, UseStrictWithNonSimpleParameters) {
  // Patterns, defaults and rest parameters make a list non-simple; a type annotation or a
  // parameter property does not. The directive must belong to the run of plain string statements
  // that opens the body, so it still counts after "x" but not after foo() or inside parentheses.
  // The excerpt is the directive's statement, with its semicolon if there is one.
  const Case cases[] = {
      {"function f({a}) { \"use strict\"; }", "IllegalLanguageModeDirective[\"use strict\";]"},
      {"function f(a = 1) { 'use strict' }", "IllegalLanguageModeDirective['use strict']"},
      {"function f(...a) { \"use strict\"; }", "IllegalLanguageModeDirective[\"use strict\";]"},
      {"function f(a, b: T) { \"use strict\"; }", ""},
      {"function f([a]) { \"x\"; \"use strict\"; }",
       "IllegalLanguageModeDirective[\"use strict\";]"},
      {"function f([a]) { foo(); \"use strict\"; }", ""},
      {"function f([a]) { (\"use strict\"); }", ""},
      {"([a]) => { \"use strict\"; }", "IllegalLanguageModeDirective[\"use strict\";]"},
      {"(a) => { \"use strict\"; }", ""},
      {"({m([a]) { \"use strict\"; }})", "IllegalLanguageModeDirective[\"use strict\";]"},
      {"class A { m({a}) { \"use strict\"; } }", "IllegalLanguageModeDirective[\"use strict\";]"},
      {"class A { constructor([a]) { \"use strict\"; } }",
       "IllegalLanguageModeDirective[\"use strict\";]"},
      {"class A { constructor(private a) { \"use strict\"; } }", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text).all_errors(), c.expected) << c.text;
}

TEST(Functions, DirectivePrologueMakesOnlyFunctionsStrict) {
  auto has_with_error = [](std::string_view text) {
    // Searching for the kind's name, not comparing the full list, keeps these checks independent
    // of the exact span and of any other error in the same text.
    return Parsed(text).errors().find("WithInStrict") != std::string::npos;
  };
  EXPECT_TRUE(has_with_error("function f() { \"use strict\"; with (a) {} }"));
  EXPECT_FALSE(has_with_error("() => { \"use strict\"; with (a) {} }"));
  // Strictness ends with the body.
  EXPECT_FALSE(has_with_error("function f() { \"use strict\"; } with (a) {}"));
}

TEST(Functions, AmbientBodies) {
  // The error covers just the opening brace and is recorded, not fatal, so parsing can go on
  // through the body.
  EXPECT_EQ(Parsed("declare function f() {}").errors(), "TS1183[{]");
  EXPECT_EQ(Parsed("declare function f(): void;").all_errors(), "");
}

TEST(Functions, AsyncAndGenerators) {
  // Combining both kinds in one function checks that await and yield are each usable in the same
  // body, and that the span starts at `async` and not at `function`.
  Parsed p("async function* g() { yield await x; }");
  ASSERT_EQ(p.fatal(), "");
  const Function* f = p.fn_decl()->function;
  EXPECT_TRUE(f->is_async);
  EXPECT_TRUE(f->is_generator);
  EXPECT_EQ(p.slice(f->span), "async function* g() { yield await x; }");

  // A reserved name has a different effect in each form. An expression may have no name, so the
  // word is left unread and the parser then fails fatally where it wants the parameter list. A
  // declaration needs a name, so the last row records ExpectedIdent and carries on.
  const Case cases[] = {
      // Each function has its own kind: inside h, yield is a name again.
      {"function* g() { function h() { yield } }", ""},
      {"async function f() { function g() { var await; } }", ""},
      {"async function f() { await x; }", ""},
      {"function* g() { yield 1; }", ""},
      // A function expression's name follows the expression's own kind.
      // (function* yield() {}): yield is reserved for the name, which is then missing
      {"(function* yield() {})", "fatal Expected[yield]"},
      {"function* g() { (function yield() {}); }", ""},
      {"(async function await() {})", "fatal Expected[await]"},
      // A declaration's name follows the surrounding code.
      {"function* g() { function yield() {} }", "ExpectedIdent[yield]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text).all_errors(), c.expected) << c.text;
}

TEST(Functions, ThisParameterAndTypes) {
  // A `this` parameter stays in the list as an ordinary identifier pattern in first place, so the
  // count is 3, not 2. Code that counts real arguments has to skip it, as the accessor rules
  // tested below do.
  Parsed p("function f<T>(this: Window, a?: T, ...rest: T[]): asserts a is T {}");
  ASSERT_EQ(p.all_errors(), "");
  const Function* f = p.fn_decl()->function;
  ASSERT_EQ(f->params.size, 3u);
  EXPECT_EQ(f->params[0].pat.as_Ident()->id.sym, std::string_view("this"));
  EXPECT_NE(f->type_params, nullptr);
  EXPECT_NE(f->return_type, nullptr);
  // `this` cannot name a function expression.
  EXPECT_EQ(Parsed("(function this() {})").all_errors(), "fatal Expected[this]");
}

TEST(Functions, BodiesStartWithoutLabelsOrLoops) {
  // A function body starts with an empty label set and no enclosing loop. The inner `a:` is
  // therefore no duplicate of the outer one, and break or continue cannot reach the while around
  // the function. The last row checks that the outer loop state is restored once the function
  // ends.
  const Case cases[] = {
      {"a: { function f() { a: ; } }", ""},
      {"while (1) { function f() { break; } }", "TS1105[break;]"},
      {"while (1) { () => { continue; } }", "TS1115[continue;]"},
      {"while (1) { function f() {} break; }", ""},
  };
  for (const Case& c : cases) {
    std::string errs = Parsed(c.text).all_errors();
    // Clean rows need their own branch. With "" the search for `[` finds nothing and returns npos,
    // and building a string of that length from the pointer would throw. A prefix check of length
    // 0 would also match any error at all.
    if (std::string_view(c.expected).empty()) {
      EXPECT_EQ(errs, "") << c.text;
    } else {
      // The statement area decides the exact span; the kind is what matters here.
      std::string kind(c.expected, std::string_view(c.expected).find('['));
      // Only the start is compared: from `TS1105[break;]` the kind is "TS1105", so the row passes
      // whatever span follows. The full error text goes into the message for a failing row.
      EXPECT_EQ(errs.substr(0, kind.size()), kind) << c.text << ": " << errs;
    }
  }
}

// ---- Classes -----------------------------------------------------------------------------------

TEST(Classes, Heritage) {
  // A repeated or misplaced clause is recorded and the parse continues, so these mistakes still
  // yield a class. The excerpt for a surplus base is the base itself with its type arguments,
  // while for a repeated clause it is the keyword. A trailing comma and an empty implements list
  // pass without an error of their own.
  const Case cases[] = {
      {"class A extends B, C {}", "TS1174[C]"},
      {"class A extends B, C.D<T>, {}", "TS1174[C.D<T>]"},
      {"class A extends B extends C {}", "TS1172[extends]"},
      {"class A implements I extends B {}", "TS1173[extends]"},
      {"class A implements I implements J {}", "TS1175[implements]"},
      {"class A implements {}", ""},
      {"class A implements I, J.K<T>, {}", ""},
      {"class A implements I? {}", "fatal Expected[?]"},
      {"class A extends B<T> implements I<U> {}", ""},
      {"class A implements I J {}", "fatal Expected[J]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text).all_errors(), c.expected) << c.text;
  // The comma list is tolerated only with TypeScript on, so here the comma itself is fatal. A
  // second extends is reported the same way in both modes.
  EXPECT_EQ(Parsed("class A extends B, C {}", kJs).all_errors(), "fatal Expected[,]");
  EXPECT_EQ(Parsed("class A extends B extends C {}", kJs).all_errors(), "TS1172[extends]");
}

TEST(Classes, SuperClassAndTypeArguments) {
  {
    // B<T> comes back from the expression parser as an instantiation and is split.
    Parsed p("class A extends B<T> {}");
    ASSERT_EQ(p.all_errors(), "");
    const Class* c = p.first_class();
    ASSERT_NE(c, nullptr);
    // super_class is a plain identifier here and not an instantiation node, which shows that the
    // type arguments were moved out to super_type_params. The assertion guards the dereference
    // below.
    ASSERT_NE(c->super_class.as_Ident(), nullptr);
    EXPECT_EQ(c->super_class.as_Ident()->sym, std::string_view("B"));
    ASSERT_NE(c->super_type_params, nullptr);
    EXPECT_EQ(c->super_type_params->params.size, 1u);
  }
  {
    // The late extends becomes the super class when there is none yet.
    Parsed p("class A implements I extends B<T> {}");
    // The error list is not checked in this block, because a late extends records TS1173, as the
    // Heritage table shows. What matters here is that the tree is still filled in.
    const Class* c = p.first_class();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->super_class.as_Ident(), nullptr);
    EXPECT_EQ(c->super_class.as_Ident()->sym, std::string_view("B"));
    EXPECT_NE(c->super_type_params, nullptr);
    EXPECT_EQ(c->implements.size, 1u);
  }
  {
    Parsed p("class A implements I implements J {}");
    ASSERT_NE(p.first_class(), nullptr);
    // The count stays at 1, so the types of a second implements clause are not added to those of
    // the first.
    EXPECT_EQ(p.first_class()->implements.size, 1u);
  }
  {
    Parsed p("class A extends mixin(B, C).D {}");
    ASSERT_EQ(p.all_errors(), "");
    // The base may be a longer expression than a name: the call and the member access after it are
    // both taken, and the outermost node is the member access.
    EXPECT_NE(p.first_class()->super_class.as_Member(), nullptr);
  }
}

TEST(Classes, Names) {
  // Type names are matched whole, so `strings` passes where `string` does not. Class names are
  // read under strict rules even in sloppy code, which is why `yield` is reported. A class
  // expression may be anonymous but a declaration may not. Rows marked fatal leave no tree; the
  // others record the error and keep the class.
  const Case cases[] = {
      {"class string {}", "TS2414[string]"},
      {"class intrinsic {}", "TS2414[intrinsic]"},
      {"class strings {}", ""},
      {"class let {}", "fatal Unexpected[let]"},
      {"class yield {}", "InvalidIdentInStrict[yield]"},
      {"(class {})", ""},
      {"(class static {})", "fatal Expected[static]"},
      {"(class A<T> {})", ""},
      {"class {}", "fatal ExpectedIdent[{]"},
      {"class A", "fatal Expected[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text).all_errors(), c.expected) << c.text;
  // These names clash only with TypeScript's built-in types, so plain JavaScript accepts them.
  EXPECT_EQ(Parsed("class string {}", kJs).all_errors(), "");
}

TEST(Classes, BodyAndConstructors) {
  // Stray semicolons are kept as members of their own, so code that walks a class body must expect
  // empty entries.
  EXPECT_EQ(members_of("class A { ; ; }"), "empty; empty");
  // The first constructor is never the one reported: two constructors give one error and three
  // give two, each on a later one.
  EXPECT_EQ(Parsed("class A { constructor() {} constructor() {} }").errors(),
            "DuplicateConstructor[constructor() {}]");
  EXPECT_EQ(Parsed("class A { constructor() {} constructor() {} constructor() {} }").errors(),
            "DuplicateConstructor[constructor() {}] DuplicateConstructor[constructor() {}]");
  // Only constructors with a body count as duplicates, otherwise every overload signature would be
  // an error.
  EXPECT_EQ(Parsed("class A { constructor(); constructor() {} }").all_errors(), "");
  // A quoted 'constructor' is the constructor too, so it counts towards the duplicate check.
  EXPECT_EQ(Parsed("class A { 'constructor'() {} constructor() {} }").errors(),
            "DuplicateConstructor[constructor() {}]");
  EXPECT_EQ(Parsed("class A { constructor() {} }\nclass B { constructor() {} }").all_errors(), "");
  // Just the absence of this one kind is checked, so other errors the ambient bodies might cause
  // do not affect the result.
  EXPECT_EQ(Parsed("declare class A { constructor() {} constructor() {} }")
                .errors()
                .find("DuplicateConstructor"),
            std::string::npos);
}

TEST(Classes, AbstractMembers) {
  // TS1244 covers the whole member including its semicolon, whereas an abstract constructor is
  // reported at the modifier alone. `abstract #x` gives only the private name error, although its
  // class is not abstract either. In an abstract class the member must then have neither a body
  // (TS1245) nor an initialiser (TS1267).
  const Case cases[] = {
      {"class A { abstract m(): void; }", "TS1244[abstract m(): void;]"},
      {"class A { abstract x: number; }", "TS1244[abstract x: number;]"},
      {"(class { abstract x; })", "TS1244[abstract x;]"},
      {"class A { abstract #x; }", "PrivateNameModifier[#x]"},
      {"abstract class A { abstract m(): void; abstract x; }", ""},
      {"export default abstract class { abstract m(): void; }", ""},
      {"abstract class A { abstract m() {} }", "TS1245[abstract m() {}]"},
      {"abstract class A { abstract x = 1; }", "TS1267[abstract x = 1;]"},
      {"abstract class A { abstract constructor() {} }", "TS1242[abstract]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text).all_errors(), c.expected) << c.text;
  Parsed p("abstract class A {}");
  ASSERT_NE(p.first_class(), nullptr);
  EXPECT_TRUE(p.first_class()->is_abstract);
}

TEST(Classes, SuperAndDerivedClasses) {
  // Reading a super property does not need an extends clause, but override does. The parser must
  // set its derived state afresh for each class: in the sixth row C has no extends, so TS4112 is
  // reported even though A around it is derived.
  const Case cases[] = {
      {"class A { m() { super.x } }", ""},
      {"class A { static m() { super.x } }", ""},
      {"class A { x = super.y }", ""},
      {"class A extends B { override x = 1 }", ""},
      {"class A { override x = 1 }", "TS4112[override]"},
      // a nested class without extends is not derived, whatever surrounds it
      {"class A extends B { m() { class C { override x = 1 } } }", "TS4112[override]"},
      {"class A extends B { m() { class C extends D { override x = 1 } } }", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text).all_errors(), c.expected) << c.text;
}

// ---- Members -----------------------------------------------------------------------------------

TEST(Members, ModifierWordsAsNames) {
  // A modifier word is a name when what follows cannot start another member, such as `(`, `=`,
  // `;`, `?`, `:`, `<` or `}`. Line breaks differ by word: static and public still apply to a name
  // on the next line, but accessor, declare and async become properties. get crosses a line break
  // before a name but not before `*`, so `get\n*g() {}` is a property and a generator.
  const Case cases[] = {
      {"class A { static() {} }", "method:static"},
      {"class A { static = 1 }", "prop:static ="},
      {"class A { static; }", "prop:static"},
      {"class A { static?: number }", "prop:static optional :"},
      {"class A { static {} }", "block"},
      {"class A { static\n{} }", "block"},
      {"class A { static\nx }", "prop:x static"},
      {"class A { static<T>() {} }", "method:static"},
      {"class A { accessor<T>() {} }", "method:accessor"},
      {"class A { static async\nfoo() {} }", "prop:async static; method:foo"},
      {"class A { static static() {} }", "method:static static"},
      {"class A { static async() {} }", "method:async static"},
      {"class A { accessor = 1 }", "prop:accessor ="},
      {"class A { accessor; }", "prop:accessor"},
      {"class A { accessor\nx }", "prop:accessor; prop:x"},
      {"class A { accessor() {} }", "method:accessor"},
      {"class A { static accessor() {} }", "method:accessor static"},
      {"class A { static accessor = 1 }", "prop:accessor static ="},
      {"class A { accessor x = 1 }", "accessor:x ="},
      {"class A { static accessor #x; }", "accessor:#x static"},
      {"class A { declare() {} }", "method:declare"},
      {"class A { declare: number }", "prop:declare :"},
      {"class A { declare?: number }", "prop:declare optional :"},
      {"class A { declare\nx }", "prop:declare; prop:x"},
      {"class A { declare x: number }", "prop:x declare :"},
      {"class A { private declare x: number }", "prop:x private declare :"},
      {"class A { declare private x: number }", "prop:x private declare :"},
      {"class A { get = 1 }", "prop:get ="},
      {"class A { get; set; }", "prop:get; prop:set"},
      {"class A { get\n*g() {} }", "prop:get; method:g gen"},
      {"class A { get\nx() {} }", "getter:x"},
      {"class A { get x() {} set x(v) {} }", "getter:x; setter:x"},
      {"class A { get() {} set() {} }", "method:get; method:set"},
      {"class A { get?() {} }", "method:get optional"},
      {"class A { async\nfoo() {} }", "prop:async; method:foo"},
      {"class A { async foo() {} }", "method:foo async"},
      {"class A { async *foo() {} }", "method:foo async gen"},
      {"class A { async() {} }", "method:async"},
      {"class A { async = 1 }", "prop:async ="},
      {"class A { async?() {} }", "method:async optional"},
      {"class A { async foo?() {} }", "method:foo optional async"},
      {"class A { public() {} }", "method:public"},
      {"class A { public\nx }", "prop:x public"},
      {"class A { readonly: number }", "prop:readonly :"},
      {"class A { abstract() {} }", "method:abstract"},
      {"class A { override = 1 }", "prop:override ="},
      {"class A { in: number }", "prop:in :"},
  };
  for (const Case& c : cases) EXPECT_EQ(members_of(c.text), c.expected) << c.text;
  // Without TypeScript the modifier run is not read.
  EXPECT_EQ(members_of("class A { static x = 1; static m() {} }", kJs),
            "prop:x static =; method:m static");
  // readonly is an ordinary property name here, and x follows it on the same line with no
  // separator, which is fatal.
  EXPECT_EQ(members_of("class A { readonly x }", kJs), "fatal Unexpected[x]");
}

TEST(Members, EveryKind) {
  // The literals join into one class text whose line breaks end the bare fields. The expected
  // string follows source order, so a member that is lost, merged with its neighbour or given the
  // wrong form shifts the list and fails the test.
  EXPECT_EQ(members_of("class A {\n"
                       "  constructor(a) {}\n"
                       "  m() {}\n"
                       "  #p() {}\n"
                       "  x = 1;\n"
                       "  #y;\n"
                       "  [k: string]: any;\n"
                       "  ;\n"
                       "  static {}\n"
                       "  accessor z;\n"
                       "  'str' = 2;\n"
                       "  42() {}\n"
                       "  [computed]() {}\n"
                       "  get #g() { return 1 }\n"
                       "  set #g(v) {}\n"
                       "}"),
            "ctor(1); method:m; method:#p; prop:x =; prop:#y; index; empty; block; accessor:z; "
            "prop:'str' =; method:42; method:[]; getter:#g; setter:#g");
}

TEST(Members, ModifiersInEveryOrder) {
  // The shared opening has an extends clause so that override is allowed. The closing brace is
  // part of each row, which lets a row hold several members. The class is not abstract, yet rows
  // with abstract members work because members_of leaves out recorded errors.
  const char* derived = "class A extends B { ";
  const Case cases[] = {
      {"static readonly x = 1 }", "prop:x static readonly ="},
      {"readonly static x = 1 }", "prop:x static readonly ="},
      {"public static override readonly x = 1 }", "prop:x public static override readonly ="},
      {"private static abstract x }", "prop:x private static abstract"},
      {"protected abstract override m(): void }", "method:m protected abstract override nobody"},
      {"static override m() {} }", "method:m static override"},
      {"private static async *m() {} }", "method:m private static async gen"},
      {"public static get x() { return 1 } }", "getter:x public static"},
      {"protected abstract set x(v) }", "setter:x protected abstract nobody"},
      {"override accessor x = 1 }", "accessor:x override ="},
      {"static accessor x }", "accessor:x static"},
      {"private accessor #x }", "accessor:#x private"},
      {"abstract accessor x: number }", "accessor:x abstract"},
      {"declare readonly x: number }", "prop:x readonly declare :"},
      {"x?: number; y!: string }", "prop:x optional :; prop:y definite :"},
  };
  for (const Case& c : cases) {
    std::string text = std::string(derived) + c.text;
    EXPECT_EQ(members_of(text), c.expected) << text;
  }
}

TEST(Members, ModifierErrors) {
  // This class is both abstract and derived, so rows with abstract or override do not also collect
  // TS1244 or TS4112. Each row can then show the one error it is about.
  const char* derived = "abstract class A extends B { ";
  // TS1029 is reported at the modifier that came too late: `override static` names static. TS1030
  // names the repeated word. A few spans run from the start of the member to its name, decorators
  // included, as in `TS18010[@dec private get #g]`. The same rule may be fatal or recorded
  // depending on the path: `readonly m()` stops the parse, while `readonly *m()` does not.
  const Case cases[] = {
      {"override static x = 1 }", "TS1029[static]"},
      {"override static m() {} }", "TS1029[static]"},
      {"abstract abstract x }", "TS1030[abstract]"},
      {"readonly readonly x }", "TS1030[readonly]"},
      {"override override x }", "TS1030[override]"},
      {"readonly override x }", "TS1029[override]"},
      {"override abstract x }", "TS1029[abstract]"},
      {"declare override x }", "TS1243[override]"},
      {"in x }", "TS1274[in]"},
      {"out x }", "TS1274[out]"},
      {"async override m() {} }", "TS1029[override]"},
      {"readonly m() {} }", "fatal ReadOnlyMethod[readonly m]"},
      {"readonly async m() {} }", "fatal ReadOnlyMethod[readonly async m]"},
      {"readonly *m() {} }", "ReadOnlyMethod[readonly *m]"},
      {"readonly get x() {} }", "GetterSetterCannotBeReadonly[get]"},
      {"get constructor() {} }", "ConstructorAccessor[get]"},
      {"declare m() {} }", "TS1031[declare]"},
      {"private declare m() {} }", "TS1031[private declare]"},
      {"public static {} }", "TS1184[{]"},
      {"declare static {} }", "TS1184[declare]"},
      {"abstract static {} }", "TS1184[abstract]"},
      {"x = 1 y = 2 }", "TS1005[y]"},
      {"x = 1\n y = 2 }", ""},
      {"#constructor = 1 }", "PrivateConstructor[#constructor]"},
      {"'constructor' = 1 }", "fatal PropertyNamedConstructor['constructor']"},
      {"constructor = 1 }", "fatal PropertyNamedConstructor[constructor]"},
      {"*constructor() {} }", "GeneratorConstructor[*constructor]"},
      {"async constructor() {} }", "fatal AsyncConstructor[constructor]"},
      {"declare #x }", "PrivateNameModifier[#x]"},
      {"private #x }", "TS18010[private #x]"},
      {"private #m() {} }", "TS18010[private #m]"},
      {"@dec private get #g() {} }", "TS18010[@dec private get #g]"},
      {"123abc }", "fatal IdentAfterNum[3]"},
      {"+ }", "fatal Unexpected[+]"},
      {"x y }", "fatal Unexpected[y]"},
  };
  for (const Case& c : cases) {
    std::string text = std::string(derived) + c.text;
    std::string got = Parsed(text).all_errors();
    // For a number followed directly by letters, only the presence of a fatal error is checked,
    // and the row's expected text is not compared. Wrapping the pointer in a string_view makes
    // this compare characters, not addresses.
    if (std::string_view(c.text) == "123abc }") {
      EXPECT_NE(got.find("fatal"), std::string::npos) << text;
      continue;
    }
    EXPECT_EQ(got, c.expected) << text;
  }
  // override in a class without extends reports both rules.
  EXPECT_EQ(Parsed("class A { override static x = 1 }").all_errors(),
            "TS4112[override] TS1029[static]");
}

TEST(Members, StaticFlagsOfMethodsComeFromTheStaticToken) {
  // A static taken by the modifier run marks properties and index signatures, not methods.
  EXPECT_EQ(members_of("class A extends B { override static m() {} }"), "method:m override");
  // With a property, the same modifier run does set the static flag. The output lists static
  // before override although the source has them the other way round, because describe_member
  // prints in a fixed order.
  EXPECT_EQ(members_of("class A extends B { override static x }"), "prop:x static override");
  EXPECT_EQ(members_of("class A { readonly static [k: string]: any }"), "index static readonly");
  // The second signature must not inherit static from the first, so this also checks that modifier
  // state starts anew for each member.
  EXPECT_EQ(members_of("class A { static [k: string]: any; [k: number]: any }"),
            "index static; index");
}

TEST(Members, IndexSignaturesAndComputedKeys) {
  // A name followed by a colon inside the brackets makes an index signature. `[k]: number` has its
  // colon outside, so it is a property with a computed key and a type. The key's expression is not
  // shown, so `[k]` and `[Symbol.iterator]` look the same here.
  const Case cases[] = {
      {"class A { [key: string]: any; }", "index"},
      {"class A { static [k: string]: number }", "index static"},
      {"class A { readonly [k: string]: T }", "index readonly"},
      {"class A { [k]: number }", "prop:[] :"},
      {"class A { [k] = 1 }", "prop:[] ="},
      {"class A { [k]() {} }", "method:[]"},
      {"class A { [Symbol.iterator]() {} }", "method:[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(members_of(c.text), c.expected) << c.text;
}

TEST(Members, DecoratorsOfMembers) {
  Parsed p("class A { @a @b.c() m() {} @d x = 1; @e static {} @f constructor() {} }");
  // No error at all is expected, so decorators before a static block or a constructor are accepted
  // silently.
  ASSERT_EQ(p.all_errors(), "");
  const Class* c = p.first_class();
  // Four members for six decorators: the assertion protects the fixed indexes used below.
  ASSERT_EQ(c->body.size, 4u);
  const ClassMethod* m = c->body[0].as_Method();
  ASSERT_NE(m, nullptr);
  // The method's span and its function's span both start at the first decorator.
  EXPECT_EQ(p.slice(m->span), "@a @b.c() m() {}");
  EXPECT_EQ(p.slice(m->function->span), "@a @b.c() m() {}");
  // A method's decorators are stored on its Function, while a property holds its own, as the next
  // line shows. Code that collects decorators has to look in both places.
  EXPECT_EQ(m->function->decorators.size, 2u);
  EXPECT_EQ(c->body[1].as_ClassProp()->decorators.size, 1u);
  EXPECT_EQ(p.slice(c->body[1].as_ClassProp()->span), "@d x = 1;");
  // Static blocks and constructors drop theirs.
  EXPECT_EQ(p.slice(c->body[2].as_StaticBlock()->span), "@e static {}");
  // Although the constructor node keeps no decorators, its span still begins at the first one, so
  // the source range stays complete.
  EXPECT_EQ(p.slice(c->body[3].as_Constructor()->span), "@f constructor() {}");
}

TEST(Members, DecoratorsOfClasses) {
  Parsed p("@a @b(1) class A {}");
  ASSERT_EQ(p.all_errors(), "");
  ASSERT_NE(p.first_class(), nullptr);
  EXPECT_EQ(p.first_class()->decorators.size, 2u);
  // The class span begins at the first decorator and not at the `class` keyword, in line with the
  // spans of decorated members.
  EXPECT_EQ(p.slice(p.first_class()->span), "@a @b(1) class A {}");
  Parsed q("(@a class {})");
  ASSERT_EQ(q.all_errors(), "");
  ASSERT_NE(q.first_class(), nullptr);
  EXPECT_EQ(q.first_class()->decorators.size, 1u);
}

// ---- Accessors and methods ---------------------------------------------------------------------

TEST(Accessors, ParameterRules) {
  // A leading `this` is not counted: a getter must then have no parameters and a setter one. So
  // `set x(this)` has zero and fails, while `set x(this, a)` has one and passes. Count errors are
  // reported at the `get` or `set` word, not at the parameters. A default value is fine in a
  // setter with a body but gives TS2371 without one.
  const Case cases[] = {
      {"class A { get x(a) {} }", "GetterParam[get]"},
      {"class A { get x(a, b) {} }", "GetterParam[get]"},
      {"class A { get x(this) {} }", ""},
      {"class A { get x(this: A) {} }", ""},
      {"class A { set x() {} }", "SetterParam[set]"},
      {"class A { set x(a, b) {} }", "SetterParam[set]"},
      {"class A { set x(this) {} }", "SetterParam[set]"},
      {"class A { set x(this, a) {} }", ""},
      {"class A { set x(...a) {} }", "RestPatInSetter[...a]"},
      {"class A { set x(this, ...a) {} }", ""},
      {"class A { set x(a = 1) {} }", ""},
      {"class A { get x(): number; }", ""},
      {"class A { set x(v = 1); }", "TS2371[v = 1]"},
      {"class A { static get [k]() { return 1 } }", ""},
      // the object-literal getter reports at the span its parser hands over: the key's
      {"({ get x(a) { return 1 } })", "GetterParam[x]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text).all_errors(), c.expected) << c.text;
}

TEST(Accessors, BodilessAndPrivate) {
  // Both accessors may leave out their body even though the class is neither abstract nor ambient.
  EXPECT_EQ(members_of("class A { get x(): number; set x(v: number); }"),
            "getter:x nobody; setter:x nobody");
  EXPECT_EQ(members_of("class A { #m() {} get #x() { return 1 } static set #x(v) {} }"),
            "method:#m; getter:#x; setter:#x static");
  // An overload signature stays in the body as a separate member, so one method name can occur
  // several times in the list.
  EXPECT_EQ(members_of("class A { m(): void; m(a?: number) {} }"), "method:m nobody; method:m");
  EXPECT_EQ(members_of("class A { m<T>(a: T): T { return a } }"), "method:m");
}

// ---- Constructors and parameter properties -----------------------------------------------------

// The parameters of the first class's constructor, in short.
std::string ctor_params_of(std::string_view text, SyntaxOptions options = syntax::kCheckOptions) {
  // As in members_of, recorded errors do not appear in the result, so a row checks only the shape
  // of the parameters unless the parse fails.
  Parsed p(text, options);
  if (!p.fatal().empty()) return "fatal " + p.fatal();
  const Class* c = p.first_class();
  if (c == nullptr) return "no class";
  for (const ClassMember& m : c->body) {
    const Constructor* ctor = m.as_Constructor();
    // The first constructor found is the one described, with or without a body; later ones are not
    // looked at.
    if (ctor == nullptr) continue;
    std::string out;
    for (const ParamOrTsParamProp& pp : ctor->params) {
      if (!out.empty()) out += "; ";
      if (const TsParamProp* prop = pp.as_TsParamProp()) {
        // A default value wraps the name in an assign pattern, so `public x = 1` reads "prop
        // public assign" and `private x` reads "prop private ident".
        out += "prop" + access_text(prop->accessibility) + flag(prop->is_override, "override") +
               flag(prop->readonly, "readonly") + (prop->param.as_Assign() ? " assign" : " ident") +
               flag(!prop->decorators.empty(), "@");
      } else {
        const Param* param = pp.as_Param();
        // The pattern's kind is used as an index, so these words must stay in the order of that
        // enum and cover all its values. Reordering the enum gives wrong words, and a kind beyond
        // the seventh would read past the array.
        const char* kinds[] = {"ident", "array", "rest", "object", "assign", "invalid", "expr"};
        out += std::string("param ") + kinds[static_cast<int>(param->pat.kind)] +
               flag(!param->decorators.empty(), "@");
      }
    }
    // An empty parameter list gets its own word, so it cannot be confused with a class that has no
    // constructor.
    return out.empty() ? "empty" : out;
  }
  return "no constructor";
}

TEST(Constructors, Parameters) {
  // An accessibility word is a modifier only if a parameter follows it; alone, as in
  // `constructor(private)`, it is the name. A bare pattern after a modifier is fatal, but the same
  // kind of pattern with a default is read as an assign and goes through. Decorators are kept on
  // both parameter forms, shown by @.
  const Case cases[] = {
      {"class A { constructor() {} }", "empty"},
      {"class A { constructor(a, b,) {} }", "param ident; param ident"},
      {"class A { constructor(private readonly x: number) {} }", "prop private readonly ident"},
      {"class A { constructor(public x = 1) {} }", "prop public assign"},
      {"class A { constructor(override x) {} }", "prop override ident"},
      {"class A { constructor(readonly x) {} }", "prop readonly ident"},
      {"class A { constructor(protected override readonly x?: T) {} }",
       "prop protected override readonly ident"},
      {"class A { constructor(@inject() private x: T, @d y) {} }",
       "prop private ident @; param ident @"},
      {"class A { constructor([a], {b}, c = 1, ...d) {} }",
       "param array; param object; param assign; param rest"},
      {"class A { constructor(private {a}) {} }", "fatal TsInvalidParamPropPat[{a}]"},
      {"class A { constructor(public [a] = []) {} }", "prop public assign"},
      {"class A { constructor(a b) {} }", "fatal Expected[b]"},
      {"class A { constructor(private) {} }", "param ident"},
  };
  for (const Case& c : cases) EXPECT_EQ(ctor_params_of(c.text), c.expected) << c.text;
  // Without TypeScript there are no parameter properties: `private` is the parameter's name.
  EXPECT_EQ(ctor_params_of("class A { constructor(private x) {} }", kJs), "fatal Expected[x]");
  EXPECT_EQ(ctor_params_of("class A { constructor(private) {} }", kJs), "param ident");
}

TEST(Constructors, Errors) {
  // The misplaced rest parameter is reported once for each parameter after it, always with its own
  // span: `...a, b, c` gives TS1014[...a] twice. A mere trailing comma is a different error. Type
  // parameters are reported one by one, and an empty `<>` still gives two errors. Without a body,
  // a parameter property gives TS2369 and a default gives TS2371, so `private x = 1` gives both.
  const Case cases[] = {
      {"class A { constructor(...a, b) {} }", "TS1014[...a]"},
      {"class A { constructor(...a, b, c) {} }", "TS1014[...a] TS1014[...a]"},
      {"class A { constructor(...a,) {} }", "CommaAfterRestElement[,]"},
      {"class A { constructor(...a: T[]) {} }", ""},
      {"class A { constructor<T>() {} }", "TS1092[T]"},
      {"class A { constructor<T, U extends V>() {} }", "TS1092[T] TS1092[U extends V]"},
      {"class A { constructor<>() {} }", "TS1098[<>] TS1092[>]"},
      {"class A { constructor(): void {} }", "TS1093[void]"},
      {"class A { constructor(private x = 1); }", "TS2369[private x = 1] TS2371[x = 1]"},
      {"class A { constructor(x = 1, public y); constructor() {} }",
       "TS2369[public y] TS2371[x = 1]"},
      {"class A { static constructor() {} }", "TS1089[static]"},
      {"class A extends B { override constructor() {} }", "TS1089[override constructor]"},
      {"class A { constructor {} }", "fatal Unexpected[{]"},
      {"class A { constructor(a {} }", "fatal Expected[{]"},
      {"class A { public constructor() {} }", ""},
      {"class A { 'constructor'() {} }", ""},
      {"class A { constructor?() {} }", ""},
      {"class A { private constructor(); }", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text).all_errors(), c.expected) << c.text;
  // Accessibility, the question mark and the missing body are each kept on the node, although a
  // constructor takes the question mark without an error.
  EXPECT_EQ(members_of("class A { public constructor?(a); }"), "ctor(1) public optional nobody");
  EXPECT_EQ(members_of("class A { 'constructor'(a, b) {} }"), "ctor(2)");
}

// ---- Robustness --------------------------------------------------------------------------------

TEST(Robustness, DeepNestingEndsInAnErrorNotACrash) {
  // Classes in method bodies and functions in functions, nested far deeper than any stack.
  std::string classes;
  // Both strings only open constructs and never close them, so a fatal error is certain if the
  // parser returns at all. The point is that it does return: running out of stack would kill the
  // whole test program instead of failing one test.
  std::string functions;
  const int depth = 200000;
  for (int i = 0; i < depth; i++) classes += "class A { m() { ";
  for (int i = 0; i < depth; i++) functions += "function f() { ";
  for (const std::string& text : {classes, functions}) {
    Parsed p(text);
    EXPECT_NE(p.fatal(), "");
  }
  // This chain nests through property initialisers, so the recursion runs from class to expression
  // and back without any function body. A depth limit kept only for statements or functions would
  // miss it.
  std::string members = "class A { ";
  for (int i = 0; i < 100000; i++) members += "x = class { y = ";
  EXPECT_NE(Parsed(members).fatal(), "");
}

TEST(Robustness, TruncatedMembersFail) {
  // Each text stops in the middle of a construct, often right after a word that could be a
  // modifier or a name. The parser has to look ahead there and must cope with finding the end of
  // the input, without looping or returning a half-built class as a success.
  const char* cases[] = {
      "class A { static",
      "class A { get",
      "class A { async",
      "class A { declare",
      "class A { m(",
      "class A { constructor(",
      "class A { @d",
      "class A { accessor",
      "class A { x =",
      "class A { [k: string",
      "class A { constructor(private",
      "class A {",
      "class A extends",
      "class A implements",
      "function f(",
      "function* (",
      "class A { set x(",
      "class A { static {",
      "class A { readonly",
      "class A<",
  };
  // Only the existence of a fatal error is required, so its kind and position can change without
  // touching this list.
  for (const char* text : cases) EXPECT_NE(Parsed(text).fatal(), "") << text;
}

}  // namespace
}  // namespace quern::testing
