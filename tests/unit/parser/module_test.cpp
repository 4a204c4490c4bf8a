// Module items: import and export declarations, their specifiers, the TypeScript import-equals
// and export forms, the module-mode switch, and decorator lists.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lexer/error.h"
#include "parse_helper.h"

namespace quern::testing {
namespace {

// The first line of what quern-dump errors prints: "ok" or the fatal error.
std::string outcome(std::string_view text) {
  // A fatal error takes the place of "ok" on the first line, while recorded errors follow "ok" on
  // lines of their own.
  std::string s = parse_errors(text);
  // Recorded errors are cut off here, so "ok" from this helper means no more than that the parse
  // reached the end. Tests that care about recorded errors compare the whole of parse_errors
  // instead. With a single line, find gives npos and substr keeps the whole string.
  return s.substr(0, s.find('\n'));
}

// What quern-dump errors prints, with the given options instead of the check's.
std::string errors_with(std::string_view text, SyntaxOptions options) {
  // The source map, the file and the arena are locals that outlive the parse and the formatting.
  // The text returned is a std::string of its own, so nothing handed back points into them.
  auto map = std::make_shared<SourceMap>();
  auto file = map->new_source_file(FileName::anonymous(), text);
  Arena arena;
  std::string s = dump::format_errors(parse_file(arena, *file, options));
  // Drops one trailing newline, so that expected strings can end with their last error, or be a
  // bare "ok".
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// Gives a name as text, with quotes around a string name so that `"a"` and `a` stay distinct in
// the expected values. A name that is not an identifier is taken to be a string without a check,
// so callers test an optional name with is_none() first.
std::string name_of(const ModuleExportName& n) {
  if (const Ident* id = n.as_Ident()) return std::string(id->sym.view());
  return "\"" + std::string(n.as_Str()->value.view()) + "\"";
}

// The first item of a module, parsed as the check parses it.
struct FirstItem {
  // Held as a member so that the parser lives as long as the declaration taken from its result.
  TestParser t;
  ModuleDecl decl;
  // Empty when decl is usable; otherwise the rendered fatal error, or a note that the first item
  // is no module declaration. Test it before touching decl, which is not filled in on failure.
  // Recorded errors do not show up here, so `import type { type a }` still gets described although
  // it records TS2206.
  std::string fatal;

  explicit FirstItem(std::string_view text) : t(text) {
    Result<Program> r = t->parse_program();
    if (!r.ok()) {
      fatal = render_error(*r.error());
      return;
    }
    const Module* m = r.value().as_Module();
    // The order matters: as_Module() gives null for a script, and body[0] may be read once the
    // body is known not to be empty.
    if (m == nullptr || m->body.empty() || m->body[0].as_ModuleDecl() == nullptr) {
      fatal = "no module declaration first";
      return;
    }
    decl = *m->body[0].as_ModuleDecl();
  }
};

// An import declaration in short: "type", a phase other than Evaluation, then each specifier
// (default:x, ns:x, or local<-imported with " type" for a type-only one).
std::string describe_import(std::string_view text) {
  FirstItem item(text);
  // The error text is returned in place of the description, so a failing comparison shows why the
  // parse stopped.
  if (!item.fatal.empty()) return item.fatal;
  const ImportDecl* d = item.decl.as_Import();
  if (d == nullptr) return "no import";
  std::string out;
  if (d->type_only) out += "type ";
  if (d->phase == ImportPhase::Source) out += "source ";
  if (d->phase == ImportPhase::Defer) out += "defer ";
  out += "[";
  for (size_t i = 0; i < d->specifiers.size; i++) {
    if (i) out += ", ";
    const ImportSpecifier& s = d->specifiers[i];
    if (const ImportDefaultSpecifier* def = s.as_Default()) {
      out += "default:" + std::string(def->local.sym.view());
    } else if (const ImportStarAsSpecifier* ns = s.as_Namespace()) {
      out += "ns:" + std::string(ns->local.sym.view());
    } else {
      // Needs no null check, because the default and namespace kinds were ruled out above and a
      // named specifier is what remains.
      const ImportNamedSpecifier* n = s.as_Named();
      out += std::string(n->local.sym.view());
      // imported is none when the source has no `as`. So `{ a }` prints "a", while `{ b as c }`
      // prints "c<-b", with the local name first.
      if (!n->imported.is_none()) out += "<-" + name_of(n->imported);
      if (n->is_type_only) out += " type";
    }
  }
  return out + "]";
}

// The specifiers of an export list in short: orig->exported, " type" for a type-only one.
std::string describe_export_list(std::string_view text) {
  FirstItem item(text);
  if (!item.fatal.empty()) return item.fatal;
  // This node also covers `export * as ns from "m"`, which is held as a list with one namespace
  // specifier. A plain `export * from "m"` is a different kind of item and ends in "no export
  // list".
  const NamedExport* e = item.decl.as_ExportNamed();
  if (e == nullptr) return "no export list";
  std::string out = e->type_only ? "type [" : "[";
  for (size_t i = 0; i < e->specifiers.size; i++) {
    if (i) out += ", ";
    const ExportSpecifier& s = e->specifiers[i];
    if (const ExportNamespaceSpecifier* ns = s.as_Namespace()) {
      out += "ns:" + name_of(ns->name);
    } else if (const ExportNamedSpecifier* n = s.as_Named()) {
      out += name_of(n->orig);
      // Here the order is that of the source, the reverse of describe_import: orig is the name
      // before `as`, and exported is none when there is no `as`.
      if (!n->exported.is_none()) out += "->" + name_of(n->exported);
      if (n->is_type_only) out += " type";
    } else {
      out += "default:" + std::string(s.as_Default()->exported.sym.view());
    }
  }
  return out + "]";
}

// One row of a table test: the source to parse and the text its helper should return. The loops
// also print the source when a row fails, since the expected value alone would not tell which row
// it was.
struct Case {
  const char* text;
  const char* expected;
};

// ---- Imports -----------------------------------------------------------------------------------

TEST(Import, SpecifierForms) {
  // How `type` is read depends on the words after it. In `{ type as as }` it is the imported name
  // and the last `as` the local one, giving "as<-type". One more word, `{ type as as x }`, turns
  // it into a modifier on the name `as`, giving "x<-as type". Likewise `import type from "m"`
  // binds `type`, but `import type from from "m"` binds `from` as a type.
  const Case cases[] = {
      {R"(import "a";)", "[]"},
      {R"(import x, * as ns from "m";)", "[default:x, ns:ns]"},
      {R"(import x, { a, b as c, } from "m";)", "[default:x, a, c<-b]"},
      {R"(import { default as d, if } from "m";)", "[d<-default, if]"},
      {R"(import { "a-b" as ab } from "m";)", "[ab<-\"a-b\"]"},
      // `type` as a modifier, as a name, or both
      {R"(import type T from "m";)", "type [default:T]"},
      {R"(import type from "m";)", "[default:type]"},
      {R"(import type, { a } from "m";)", "[default:type, a]"},
      {R"(import type from from "m";)", "type [default:from]"},
      {R"(import type * as ns from "m";)", "type [ns:ns]"},
      {R"(import { type a, b } from "m";)", "[a type, b]"},
      {R"(import type { type a } from "m";)", "type [a type]"},
      {R"(import { type as } from "m";)", "[as type]"},
      {R"(import { type as as } from "m";)", "[as<-type]"},
      {R"(import { type as as x } from "m";)", "[x<-as type]"},
      {R"(import { type as x } from "m";)", "[x<-type]"},
      // phases
      {R"(import source x from "m";)", "source [default:x]"},
      {R"(import source from "m";)", "[default:source]"},
      {R"(import source from from "m";)", "source [default:from]"},
      {R"(import defer * as ns from "m";)", "defer [ns:ns]"},
      {R"(import defer from "m";)", "[default:defer]"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_import(c.text), c.expected) << c.text;
}

TEST(Import, TypeModifierInsideImportTypeIsRecorded) {
  // The error is recorded, not fatal, and 15..19 is the inner `type`. Positions count from 1 and
  // the end is exclusive: the outer `type` takes 8..12 and the brace sits at 13.
  EXPECT_EQ(parse_errors(R"(import type { type a } from "m";)"),
            "ok\nError { error: (15..19, TS2206) }");
  EXPECT_EQ(parse_errors(R"(import { type a } from "m";)"), "ok");
}

TEST(Import, SpansOfTheTypeAsForms) {
  // The span of `{ type as as x }` stops after `type`; that of `{ type as }` covers both words.
  FirstItem a(R"(import { type as as x } from "m";)");
  ASSERT_EQ(a.fatal, "");
  EXPECT_EQ(a.decl.as_Import()->specifiers[0].as_Named()->span, (Span{10, 14}));
  FirstItem b(R"(import { type as } from "m";)");
  ASSERT_EQ(b.fatal, "");
  EXPECT_EQ(b.decl.as_Import()->specifiers[0].as_Named()->span, (Span{10, 17}));
  FirstItem c(R"(import x, * as ns from "m";)");
  ASSERT_EQ(c.fatal, "");
  // A namespace specifier runs from the `*` at 11 to the end of `ns` at 18, without the comma
  // before it or the `from` after it.
  EXPECT_EQ(c.decl.as_Import()->specifiers[1].as_Namespace()->span, (Span{11, 18}));
}

TEST(Import, FatalErrors) {
  // Expected holds the wanted token first and the found one second, and the span is that of the
  // found one. The phase rows show what may follow a phase word: `source` takes a default binding
  // but no `*` or `{`, and `defer` takes `*` but no default binding. In both cases the parser asks
  // for `from`, whereas after an ordinary name, as in `import a b`, it asks for a comma.
  const Case cases[] = {
      {R"(import x from "a" foo)", R"(fatal: Error { error: (19..22, Expected(";", "foo")) })"},
      {R"(import { , a } from "m")",
       R"(fatal: Error { error: (10..11, Unexpected { got: ",", expected: "identifier or string" }) })"},
      {R"(import { "a-b" } from "m")",
       R"(fatal: Error { error: (10..15, ImportBindingIsString("a-b")) })"},
      {R"(import source * as ns from "m")",
       R"(fatal: Error { error: (15..16, Expected("from", "*")) })"},
      {R"(import source { a } from "m")",
       R"(fatal: Error { error: (15..16, Expected("from", "{")) })"},
      {R"(import defer x from "m")", R"(fatal: Error { error: (14..15, Expected("from", "x")) })"},
      // The switch to strict mode comes before the names: `let` is no binding.
      {R"(import let from "m")", R"(fatal: Error { error: (8..11, Expected("from", "let")) })"},
      {R"(import * from "m")", R"(fatal: Error { error: (10..14, Expected("as", "from")) })"},
      {R"(import a b from "m")", R"(fatal: Error { error: (10..11, Expected(",", "b")) })"},
      {R"(import x from y)",
       R"(fatal: Error { error: (15..16, Unexpected { got: "y", expected: "a string literal" }) })"},
      {R"(import { a b } from "m")", R"(fatal: Error { error: (12..13, Expected(",", "b")) })"},
      {R"(import x from "m" with foo)",
       R"(fatal: Error { error: (24..27, Expected("{", "foo")) })"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.expected) << c.text;
}

TEST(Import, EqualsDeclarations) {
  FirstItem ext(R"(import fs = require("fs");)");
  ASSERT_EQ(ext.fatal, "");
  const TsImportEqualsDecl* d = ext.decl.as_TsImportEquals();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->is_export);
  EXPECT_FALSE(d->is_type_only);
  const TsExternalModuleRef* ref = d->module_ref.as_TsExternalModuleRef();
  ASSERT_NE(ref, nullptr);
  // The reference ends after the closing parenthesis, at 26. The declaration checked below goes on
  // to 27 because it takes in the `;`.
  EXPECT_EQ(ref->span, (Span{13, 26}));  // require("fs")
  // raw keeps the literal as it was written, quotes included.
  EXPECT_EQ(ref->expr.raw.value.view(), "\"fs\"");
  EXPECT_EQ(d->span, (Span{1, 27}));

  // The `=` after `from` makes `from` the declared name and `type` the modifier. Compare `import
  // type from "m"`, where `type` is the name.
  FirstItem from(R"(import type from = require("m");)");
  ASSERT_EQ(from.fatal, "");
  ASSERT_NE(from.decl.as_TsImportEquals(), nullptr);
  EXPECT_TRUE(from.decl.as_TsImportEquals()->is_type_only);
  EXPECT_EQ(from.decl.as_TsImportEquals()->id.sym.view(), "from");

  // `require` without `(` is a name.
  FirstItem name("import x = require;");
  ASSERT_EQ(name.fatal, "");
  EXPECT_NE(name.decl.as_TsImportEquals()->module_ref.as_TsEntityName(), nullptr);

  FirstItem exported(R"(export import type A = require("m");)");
  ASSERT_EQ(exported.fatal, "");
  ASSERT_NE(exported.decl.as_TsImportEquals(), nullptr);
  EXPECT_TRUE(exported.decl.as_TsImportEquals()->is_export);
  EXPECT_TRUE(exported.decl.as_TsImportEquals()->is_type_only);
  // The span starts at `export`, not at the `import` in column 8.
  EXPECT_EQ(exported.decl.as_TsImportEquals()->span.lo, 1u);
}

TEST(Import, EqualsFatalErrors) {
  // The second row writes its expected text as R"x(...)x" because the text itself contains `)"`,
  // which would end a raw string without a delimiter.
  const Case cases[] = {
      {"import x = require(y);",
       R"(fatal: Error { error: (20..21, Unexpected { got: "y", expected: "a string literal" }) })"},
      {R"(import x = require("m";)", R"x(fatal: Error { error: (23..24, Expected(")", ";")) })x"},
      {R"(import x = require("m") y)", R"(fatal: Error { error: (25..26, Expected(";", "y")) })"},
      {"export import A;", R"(fatal: Error { error: (16..17, Expected("=", ";")) })"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.expected) << c.text;
  // No `;` is needed at the end of input or before a line break.
  EXPECT_EQ(outcome("import x = require(\"m\")\nimport y = require(\"n\")"), "ok");
}

TEST(Import, ExpressionFormsAreStatements) {
  // import(...) alone leaves the program a script; import.meta makes it a module.
  EXPECT_EQ(parse_ast(R"(import("a") foo)").rfind("Script(", 0), 0u);
  // rfind with position 0 can match at the very start and nowhere else, so comparing its result
  // with 0 is a prefix test on the root node's name.
  EXPECT_EQ(parse_ast("import.meta.url;").rfind("Module(", 0), 0u);
}

TEST(Import, AttributesNeedTheSameLine) {
  FirstItem same(R"(import j from "a" with { type: "json" };)");
  ASSERT_EQ(same.fatal, "");
  EXPECT_NE(same.decl.as_Import()->with, nullptr);
  FirstItem assert_kw(R"(import "a" assert { type: "json" };)");
  ASSERT_EQ(assert_kw.fatal, "");
  EXPECT_NE(assert_kw.decl.as_Import()->with, nullptr);
  // After a line break, `with` begins a with statement, which a module refuses.
  EXPECT_EQ(parse_errors("import j from \"a\"\nwith (o) {}"),
            "ok\nError { error: (19..23, TS2410) }\nError { error: (19..23, WithInStrict) }");
}

TEST(Import, OutsideTopLevelAndNamespaceBodies) {
  TestParser t(R"(import x from "m";)");
  // Takes TopLevel out of the context before the production is called directly. The scope has to
  // be a named local so that it is still in force during the call on the next line.
  CtxScope scope = t->ctx_scope(0, ctx::TopLevel);
  Result<ModuleItem> r = t->parse_import_or_export(Decorators{});
  ASSERT_FALSE(r.ok());
  // The span 1..7 is the `import` keyword alone; the rest of the declaration plays no part in the
  // error.
  EXPECT_EQ(render_error(*r.error()), "Error { error: (1..7, NonTopLevelImportExport) }");
}

// ---- Module mode -------------------------------------------------------------------------------

TEST(ModuleMode, HeldBackErrorsMoveWhereTheFirstDeclarationBegins) {
  // The legacy octal before the import counts once the import begins; the one after it is
  // recorded in strict mode at once; both end up in source order.
  std::string errors = parse_errors("var x = 010;\nimport \"a\";\nvar y = 011;");
  // The parse must run to its end: both octals are recorded errors listed after "ok", not a fatal
  // one.
  EXPECT_EQ(errors.rfind("ok\n", 0), 0u);
  EXPECT_NE(errors.find("(9..12, LegacyOctal)"), std::string::npos) << errors;
  EXPECT_NE(errors.find("(34..37, LegacyOctal)"), std::string::npos) << errors;
  // This comparison relies on the two checks above. Were the second error absent, find would
  // return npos, the largest value, and the order would seem right.
  EXPECT_LT(errors.find("(9..12"), errors.find("(34..37"));
}

TEST(ModuleMode, TopLevelExportIsStrictFromItsStart) {
  // Strict mode is on before the declared name is read, so `let` at 12..15 is already refused as a
  // name. The error is recorded and the parse goes on.
  EXPECT_EQ(parse_errors("export var let = 1;"),
            "ok\nError { error: (12..15, InvalidIdentInStrict(\"let\")) }");
  EXPECT_EQ(parse_errors("namespace N { export var let = 1; }"), "ok");
}

TEST(ModuleMode, NamespaceBodies) {
  // An export inside a namespace leaves the script sloppy; an import there switches the parse.
  EXPECT_EQ(parse_errors("namespace N { export const a = 1; }\nwith (o) {}"),
            "ok\nError { error: (37..41, TS2410) }");
  // TS2410 is reported in both halves of this test, so WithInStrict is the part that tells a
  // switched parse from a sloppy one. It falls on code after the closing brace, which means the
  // switch outlasts the namespace body.
  EXPECT_EQ(parse_errors("namespace N { import b = c; }\nwith (o) {}"),
            "ok\nError { error: (31..35, TS2410) }\nError { error: (31..35, WithInStrict) }");
}

// ---- Exports -----------------------------------------------------------------------------------

TEST(Export, ListForms) {
  // The `type` rows follow the import rules but print orig first: `{ type as as }` exports `type`
  // under the name `as`, giving "type->as", and `{ type as as x }` exports `as` under the name `x`
  // as a type, giving "as->x type".
  const Case cases[] = {
      {"export {};", "[]"},
      {"export { a as b, c, };", "[a->b, c]"},
      {R"(export { a as "b" };)", "[a->\"b\"]"},
      {R"(export { "a" as b } from "m";)", "[\"a\"->b]"},
      {R"(export * as ns from "m";)", "[ns:ns]"},
      {R"(export * as "s" from "m";)", "[ns:\"s\"]"},
      {R"(export type { A } from "m";)", "type [A]"},
      {R"(export type * as ns from "m";)", "type [ns:ns]"},
      {"export { type A, B };", "[A type, B]"},
      {"export type { type A };", "type [A type]"},
      {"export { type as };", "[as type]"},
      {"export { type as as };", "[type->as]"},
      {"export { type as as x };", "[as->x type]"},
      {"export { type as x };", "[type->x]"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_export_list(c.text), c.expected) << c.text;
}

TEST(Export, NamespaceSpecifierSpans) {
  FirstItem plain(R"(export * as ns from "m";)");
  ASSERT_EQ(plain.fatal, "");
  EXPECT_EQ(plain.decl.as_ExportNamed()->specifiers[0].as_Namespace()->span, (Span{8, 15}));
  FirstItem typed(R"(export type * as ns from "m";)");
  ASSERT_EQ(typed.fatal, "");
  // With `type` the specifier's span begins at that word, column 8, rather than at the `*` in
  // column 13. Without it, the span above begins at the `*`.
  EXPECT_EQ(typed.decl.as_ExportNamed()->specifiers[0].as_Namespace()->span, (Span{8, 20}));
}

TEST(Export, LocalListErrors) {
  EXPECT_EQ(parse_errors("export { default };"),
            "ok\nError { error: (10..17, ExportExpectFrom(\"default\")) }");
  // The name before `as` is the one refused: 10..12 is `if`, not the exported `x`. Without `from`,
  // that name has to refer to a local binding, which a reserved word cannot be.
  EXPECT_EQ(parse_errors("export { if as x };"),
            "ok\nError { error: (10..12, ExportExpectFrom(\"if\")) }");
  EXPECT_EQ(parse_errors(R"(export { "a" as b };)"),
            "ok\nError { error: (10..13, ExportBindingIsString) }");
  // With `from` the names belong to the other module, so the same `default` records nothing.
  EXPECT_EQ(parse_errors(R"(export { default } from "m";)"), "ok");
  EXPECT_EQ(parse_errors("export type { type A };"), "ok\nError { error: (15..19, TS2207) }");
}

TEST(Export, KindsOfItem) {
  // In the last row the line break parts `async` from `function`. `async` is then a plain
  // identifier, exported as an expression, and the function becomes a separate statement.
  const Case cases[] = {
      {R"(export * from "m";)", "ExportAll"},
      {"export = foo;", "TsExportAssignment"},
      {"export as namespace Lib;", "TsNamespaceExport"},
      {"export import A = B.C;", "TsImportEquals"},
      {"export declare const x: number;", "ExportDecl"},
      {"export interface I {}", "ExportDecl"},
      {"export type T = 1;", "ExportDecl"},
      {"export const enum E {}", "ExportDecl"},
      {"export abstract class C {}", "ExportDecl"},
      {"export let x = 1", "ExportDecl"},
      {"export async function f() {}", "ExportDecl"},
      {"export default function () {}", "ExportDefaultDecl"},
      {"export default abstract class A {}", "ExportDefaultDecl"},
      {"export default interface I {}", "ExportDefaultDecl"},
      {"export default a", "ExportDefaultExpr"},
      {"export default async\nfunction f() {}", "ExportDefaultExpr"},
  };
  for (const Case& c : cases) {
    FirstItem item(c.text);
    ASSERT_EQ(item.fatal, "") << c.text;
    // Stays empty if no case below matches, so a kind missing from the switch fails the comparison
    // instead of passing unnoticed.
    std::string kind;
    switch (item.decl.kind) {
// Builds the case label and the printed name from the same word, so the two cannot drift apart.
#define KIND(V)           \
  case ModuleDeclKind::V: \
    kind = #V;            \
    break;
      KIND(Import)
      KIND(ExportDecl)
      KIND(ExportNamed)
      KIND(ExportDefaultDecl)
      KIND(ExportDefaultExpr)
      KIND(ExportAll)
      KIND(TsImportEquals)
      KIND(TsExportAssignment)
      KIND(TsNamespaceExport)
#undef KIND
    }
    EXPECT_EQ(kind, c.expected) << c.text;
  }
}

TEST(Export, DefaultFunctionStartsAtAsync) {
  FirstItem item("export default async function f() {}");
  ASSERT_EQ(item.fatal, "");
  const FnExpr* fn = item.decl.as_ExportDefaultDecl()->decl.as_Fn();
  ASSERT_NE(fn, nullptr);
  EXPECT_TRUE(fn->function->is_async);
  // Column 16 is `async`; a span starting at `function` would have 22 here.
  EXPECT_EQ(fn->function->span.lo, 16u);
}

TEST(Export, AbstractInterfaceIsRecorded) {
  // The parser takes `abstract` before an interface and records the error on that word, 16..24, so
  // the declaration is still parsed.
  EXPECT_EQ(parse_errors("export default abstract interface I {}"),
            "ok\nError { error: (16..24, TS1242) }");
}

TEST(Export, FatalErrors) {
  // In the first two rows the end-of-input error sits right after `export`, at 7..7, even when a
  // comment follows. `export let = 1` fails at `let` because no binding follows it to make it a
  // declaration, and `export default a, b;` fails at the comma because the exported expression is
  // not a comma sequence.
  const Case cases[] = {
      {"export", "fatal: Error { error: (7..7, Eof) }"},
      {"export  // end", "fatal: Error { error: (7..7, Eof) }"},
      {"export * as ns;", R"(fatal: Error { error: (15..16, Expected("from", ";")) })"},
      {"export let = 1", R"(fatal: Error { error: (8..11, Expected("{", "let")) })"},
      {"export as foo", R"(fatal: Error { error: (11..14, Expected("namespace", "foo")) })"},
      {"export default a, b;", R"(fatal: Error { error: (17..18, Expected(";", ",")) })"},
      {"export { a b }", R"(fatal: Error { error: (12..13, Expected(",", "b")) })"},
      {"export foo", R"(fatal: Error { error: (8..11, Expected("{", "foo")) })"},
      {R"(export * from "m" x)", R"(fatal: Error { error: (19..20, Expected(";", "x")) })"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.expected) << c.text;
}

TEST(Export, NameFromFormsWithTheOption) {
  // Adds the one option to the check's own set, so the remaining syntax is read as in the other
  // tests.
  SyntaxOptions opts = syntax::kCheckOptions | syntax::ExportNameFrom;
  EXPECT_EQ(errors_with(R"(export v from "m";)", opts), "ok");
  EXPECT_EQ(errors_with(R"(export default from "m";)", opts), "ok");
  EXPECT_EQ(errors_with(R"(export v, * as ns from "m";)", opts), "ok");
  EXPECT_EQ(errors_with(R"(export v, { a } from "m";)", opts), "ok");
  // The leading `v` stands for the other module's default export, so without `from` it is reported
  // at 8..9, while the local `a` in braces is not.
  EXPECT_EQ(errors_with("export v, { a };", opts),
            "ok\nError { error: (8..9, ExportExpectFrom(\"v\")) }");
  EXPECT_EQ(errors_with("export v { a };", opts),
            R"(fatal: Error { error: (10..11, Expected(",", "{")) })");
  // Without the option the name is no export form.
  EXPECT_EQ(outcome(R"(export v from "m";)"),
            R"(fatal: Error { error: (8..9, Expected("{", "v")) })");
}

// ---- Decorators --------------------------------------------------------------------------------

TEST(Decorators, BeforeAndAfterExport) {
  EXPECT_EQ(outcome("@d export class C {}"), "ok");
  EXPECT_EQ(outcome("export @d class C {}"), "ok");
  EXPECT_EQ(outcome("export default @d class {}"), "ok");
  // Decorators may stand on one side of `export` but not on both. The error points at the second
  // group: 11..13 is `@b`.
  EXPECT_EQ(outcome("@a export @b class C {}"), "fatal: Error { error: (11..13, TS8038) }");
  EXPECT_EQ(outcome("@a export default @b class {}"), "fatal: Error { error: (19..21, TS8038) }");
  EXPECT_EQ(outcome("export @d export class C {}"),
            "fatal: Error { error: (11..17, ExportNotAllowed) }");
  // Without the option that allows them before `export`.
  SyntaxOptions opts = syntax::kCheckOptions & ~syntax::ExportAfterDecorators;
  // The span covers the whole run of decorators, `@a @b`, and not just the first.
  EXPECT_EQ(errors_with("@a @b export class C {}", opts),
            "fatal: Error { error: (1..6, DecoratorOnExport) }");
  // The option governs decorators before `export`; those after it are still accepted.
  EXPECT_EQ(errors_with("export @a class C {}", opts), "ok");
}

TEST(Decorators, ReachTheClass) {
  FirstItem before("@d export class C {}");
  ASSERT_EQ(before.fatal, "");
  const ClassDecl* c = before.decl.as_ExportDecl()->decl.as_Class();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->class_->decorators.size, 1u);
  // The decorators have to be carried past both `export` and `abstract` to reach the class node.
  FirstItem ts_word("@d export abstract class C {}");
  ASSERT_EQ(ts_word.fatal, "");
  const ClassDecl* a = ts_word.decl.as_ExportDecl()->decl.as_Class();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->class_->decorators.size, 1u);
  EXPECT_TRUE(a->class_->is_abstract);
}

TEST(Decorators, ExpressionForms) {
  TestParser t("@a.b(c)<T>() @(x[0]) @y.z class");
  Result<Decorators> r = t->parse_decorators(true);
  ASSERT_TRUE(r.ok());
  Decorators d = r.value();
  ASSERT_EQ(d.size, 3u);
  // The node is the outermost operation. The text ends in a second call, `<T>()`, so it is a call,
  // and its span 1..13 runs from the `@` to the last parenthesis.
  EXPECT_NE(d[0].expr.as_Call(), nullptr);
  EXPECT_EQ(d[0].span, (Span{1, 13}));
  EXPECT_NE(d[1].expr.as_Member(), nullptr);  // no node for the parentheses
  EXPECT_EQ(d[1].span, (Span{14, 21}));
  EXPECT_NE(d[2].expr.as_Member(), nullptr);
  // The list stops at the first token that is not `@` and leaves it unread for whoever parses the
  // class.
  EXPECT_TRUE(t->is(TokenKind::ClassKw));
}

TEST(Decorators, ComputedMemberEndsTheDecorator) {
  TestParser t("@a[0]");
  Result<Decorators> r = t->parse_decorators(true);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.value().size, 1u);
  EXPECT_NE(r.value()[0].expr.as_Ident(), nullptr);
  // The bracket is left as the current token. In a class body, `@a [k]() {}` is a decorator
  // followed by a method with a computed name, so taking the bracket as a member access would
  // swallow that name. Inside parentheses, as in `@(x[0])` above, it is part of the expression.
  EXPECT_TRUE(t->is(TokenKind::LBracket));
}

TEST(Decorators, OffWithoutTheOption) {
  TestParser t("@a class C {}", syntax::kCheckOptions & ~syntax::Decorators);
  Result<Decorators> r = t->parse_decorators(true);
  ASSERT_TRUE(r.ok());
  // With the option off the result is a successful empty list, not an error, and the `@` stays
  // unread. The caller has to deal with that token.
  EXPECT_TRUE(r.value().empty());
  EXPECT_TRUE(t->is(TokenKind::At));
}

TEST(Decorators, FatalErrors) {
  // The parenthesis opened after `@` must be closed before the class begins, so the error names
  // `class` at 5..10. The raw string needs its x delimiter because the expected text contains
  // `)"`.
  EXPECT_EQ(outcome("@(a class C {}"),
            R"x(fatal: Error { error: (5..10, Expected(")", "class")) })x");
}

}  // namespace
}  // namespace quern::testing
