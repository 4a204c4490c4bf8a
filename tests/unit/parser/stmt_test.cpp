// Program bodies and statements: the module-or-script decision, the directive prologue, the
// recoverable and fatal errors of statements, labels, declarations and for heads, and the
// shapes that must not recurse or re-read without bound.

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <string_view>

#include "parse_helper.h"

namespace quern::testing {
namespace {

// Reserving the exact final size means the 200,000-copy inputs below are built with one
// allocation. n must not be negative: the cast to size_t would turn -1 into a huge count and
// reserve would throw.
std::string repeat(std::string_view s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; i++) out += s;
  return out;
}

// compare clips the count to the length of s, so a string shorter than the prefix compares unequal
// instead of throwing.
bool starts_with(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// How much of the output `expected` covers depends on the test. The error tables compare the whole
// text with EXPECT_EQ, while the tree tables treat it as a prefix. Spans in both are 1-based and
// exclude their end, so 1..5 is the word `with` at the start of a text.
struct Case {
  const char* source;
  const char* expected;
};

// ---- Module or script --------------------------------------------------------------------------

TEST(ProgramBody, ModuleOrScriptIsDecidedByContent) {
  // Position matters as much as the word. `await x;` at the top level makes a module, but the same
  // words inside a plain function do not, and neither does an `export` inside a namespace.
  // `import.meta` counts at any block depth, while a call `import("a")` does not count.
  const Case cases[] = {
      {"", "Script"},
      {"let x = 1;", "Script"},
      {"import(\"a\");", "Script"},
      {"function f() { await x; }", "Script"},
      {"namespace N { export const a = 1; }", "Script"},
      {"export {};", "Module"},
      {"import \"a\";", "Module"},
      {"import x = require(\"a\");", "Module"},
      {"export = x;", "Module"},
      {"await x;", "Module"},
      {"await using x = y;", "Module"},
      {"console.log(import.meta.url);", "Module"},
      {"{ import.meta; }", "Module"},
  };
  for (const Case& c : cases) {
    std::string ast = parse_ast(c.source);
    // The added parenthesis makes the whole root name match, so a longer name that merely begins
    // with Script or Module would fail.
    EXPECT_TRUE(starts_with(ast, std::string(c.expected) + "(")) << c.source << "\n" << ast;
  }
}

TEST(ProgramBody, ModuleModeBeginsWhereTheFirstDeclarationStands) {
  // Before the import `await` is still a name; after it the source is a module.
  EXPECT_EQ(parse_errors("var await = 1; import \"x\";"), "ok");
  // `import "x"; ` takes columns 1 to 12 and `var ` 13 to 16, so 17..22 is the name `await`
  // itself, not the declaration.
  EXPECT_EQ(parse_errors("import \"x\"; var await = 1;"),
            "fatal: Error { error: (17..22, InvalidIdentInAsync) }");
}

TEST(ProgramBody, HeldBackStrictErrorsCountOnlyInModules) {
  // `with` reports TS2410 in every source, so only the presence of WithInStrict varies. It belongs
  // to the statement at 1..5, which is read before the later `export {}` or `await b` turns the
  // text into a module. The parser must therefore keep the strict error until the end is known,
  // and drop it when the text stays a script.
  const Case cases[] = {
      {"with (a) {}", "ok\nError { error: (1..5, TS2410) }"},
      {"with (a) {} export {};",
       "ok\nError { error: (1..5, TS2410) }\nError { error: (1..5, WithInStrict) }"},
      {"with (a) {} await b;",
       "ok\nError { error: (1..5, TS2410) }\nError { error: (1..5, WithInStrict) }"},
      {"with (a) {} import(\"b\");", "ok\nError { error: (1..5, TS2410) }"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_errors(c.source), c.expected) << c.source;
}

TEST(ProgramBody, ShebangAndEmptySpans) {
  // A text without statements has the empty span 1..1, even when it holds blanks and a comment. A
  // shebang does widen the span: `#!/bin/x` is eight characters, giving 1..9 without the line
  // break, and the stored text leaves out the `#!`.
  EXPECT_EQ(parse_ast(""), "Script(Script { span: 1..1, body: [], shebang: None })");
  EXPECT_EQ(parse_ast("  // c\n"), "Script(Script { span: 1..1, body: [], shebang: None })");
  EXPECT_EQ(parse_ast("#!/bin/x\n"),
            "Script(Script { span: 1..9, body: [], shebang: Some(\"/bin/x\") })");
}

// ---- Directive prologue ------------------------------------------------------------------------

TEST(DirectivePrologue, OnlyAnExactFirstUseStrictSwitchesTheList) {
  struct Strictness {
    const char* source;
    bool strict;
  };
  // The first token of the list decides, which is why `"use strict" + 1` still switches although
  // it is no plain string statement. An escape, parentheses, an extra blank or an earlier string
  // each prevent it. Only the program and function bodies have a prologue here, blocks and
  // namespace bodies do not, and a function's strictness ends with its body.
  const Strictness cases[] = {
      {"\"use strict\"; with (a) {}", true},
      {"'use strict'; with (a) {}", true},
      {"\"use strict\" + 1; with (a) {}", true},
      {"\"use\\u0020strict\"; with (a) {}", false},
      {"\"a\"; \"use strict\"; with (a) {}", false},
      {"(\"use strict\"); with (a) {}", false},
      {"\"use strict \"; with (a) {}", false},
      {"{ \"use strict\"; with (a) {} }", false},
      {"function f() { \"use strict\"; with (a) {} }", true},
      {"function f() { \"use strict\"; } with (a) {}", false},
      {"namespace N { \"use strict\"; with (a) {} }", false},
  };
  for (const Strictness& c : cases) {
    std::string errors = parse_errors(c.source);
    // Only the strict error is searched for, because `with` also reports TS2410 in sloppy code.
    // The sources must all stay scripts: a top-level import, export or await would release the
    // held-back WithInStrict and make the `false` rows fail for another reason.
    EXPECT_EQ(errors.find("WithInStrict") != std::string::npos, c.strict) << c.source << "\n"
                                                                          << errors;
  }
}

// ---- Statement errors --------------------------------------------------------------------------

TEST(StmtErrors, RecoverableErrors) {
  // The leading "ok" says a tree was still produced. Spans show where the parser notices the
  // problem: a missing catch is the empty span 7..7 right after `try {}`, an unclosed `{` is the
  // empty span at the end of input, and `() => {} + 1` points at the `+`, since an arrow function
  // with a block body cannot be an operand there.
  const Case cases[] = {
      {"if (a) function f() {}", "ok\nError { error: (8..16, DeclNotAllowed) }"},
      {"return;", "ok\nError { error: (1..8, ReturnNotAllowed) }"},
      {"function f() { return; }", "ok"},
      {"try {}", "ok\nError { error: (7..7, TS1005) }"},
      {"catch (e) {}", "ok\nError { error: (1..6, TS1005) }"},
      {"public interface I {}", "ok\nError { error: (1..7, TS2427) }"},
      {"() => {} + 1;", "ok\nError { error: (10..11, TS1005) }"},
      {"{", "ok\nError { error: (2..2, Expected(\"}\", \"<eof>\")) }"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_errors(c.source), c.expected) << c.source;
}

TEST(StmtErrors, FatalErrors) {
  // A fatal error names the token that stopped the parser, not the start of the statement. In the
  // switch row the second `default` is 31..38, yet the error is at its colon, 38..39, and
  // `previous` holds the first keyword, 14..21. Only a condition of `if` that fails to parse is
  // wrapped in WithLabel: `while (@)` gives the bare error, and so does `if (a b)`, where the
  // condition itself was read and the parenthesis is missing.
  const Case cases[] = {
      {"a b", "fatal: Error { error: (3..4, ExpectedSemiForExprStmt { expr: 1..2 }) }"},
      {"throw\nx;", "fatal: Error { error: (7..8, LineBreakInThrow) }"},
      {"for await (;;) {}", "fatal: Error { error: (5..10, AwaitForStmt) }"},
      {"for await (x in y) {}", "fatal: Error { error: (5..10, AwaitForStmt) }"},
      {"switch (x) { default: case 1: default: }",
       "fatal: Error { error: (38..39, MultipleDefault { previous: 14..21 }) }"},
      {"if (a b) x;", "fatal: Error { error: (7..8, Expected(\")\", \"b\")) }"},
      {"while (@) x;", "fatal: Error { error: (9..10, ExpectedIdent) }"},
      {"if (@) x;",
       "fatal: Error { error: (6..7, WithLabel { inner: Error { error: (6..7, ExpectedIdent) }, "
       "span: 1..3, note: \"Tried to parse the condition for an if statement\" }) }"},
      {"{ import x from \"a\"; }", "fatal: Error { error: (3..9, ImportExportInScript) }"},
      {"if (a) export default 1;", "fatal: Error { error: (8..14, ImportExportInScript) }"},
      {"try {} catch (e {}", "fatal: Error { error: (17..18, Expected(\")\", \"{\")) }"},
      {"function* g() { for (;;) break yield; }",
       "fatal: Error { error: (32..37, ExpectedIdent) }"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_errors(c.source), c.expected) << c.source;
}

TEST(StmtErrors, BreakAndContinueTargets) {
  // A label on its own is a target for `break` but not for `continue`: `a: break a;` passes, while
  // `a: continue a;` needs a loop under the label. Function bodies start with no targets, so
  // neither an enclosing loop nor an enclosing label can be reached from inside one.
  const Case cases[] = {
      {"break;", "ok\nError { error: (1..7, TS1105) }"},
      {"break foo;", "ok\nError { error: (1..11, TS1116) }"},
      {"continue;", "ok\nError { error: (1..10, TS1115) }"},
      {"for (;;) continue foo;", "ok\nError { error: (10..23, TS1107) }"},
      {"a: continue a;", "ok\nError { error: (4..15, TS1115) }"},
      {"a: break a;", "ok"},
      {"a: { break; }", "ok"},
      {"a: for (;;) continue a;", "ok"},
      {"switch (x) { case 1: break; }", "ok"},
      {"while (1) { function f() { break; } }", "ok\nError { error: (28..34, TS1105) }"},
      {"a: { function f() { break a; } }", "ok\nError { error: (21..29, TS1116) }"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_errors(c.source), c.expected) << c.source;
}

TEST(StmtErrors, Labels) {
  // What counts is nesting, not repetition: `a: x; a: y;` reuses the name after it left scope.
  // With three nested labels the innermost report, 7..8, is printed before 4..5, so the list is
  // not in order of position.
  const Case cases[] = {
      {"a: a: x;", "ok\nError { error: (4..5, DuplicateLabel(\"a\")) }"},
      {"a: { a: x; }", "ok\nError { error: (6..7, DuplicateLabel(\"a\")) }"},
      {"a: x; a: y;", "ok"},
      {"a: b: a: x;", "ok\nError { error: (7..8, DuplicateLabel(\"a\")) }"},
      // One report for each labelled statement whose name is already in scope.
      {"a: a: a: x;",
       "ok\nError { error: (7..8, DuplicateLabel(\"a\")) }\n"
       "Error { error: (4..5, DuplicateLabel(\"a\")) }"},
      {"\"use strict\"; a: function f() {}",
       "ok\nError { error: (18..33, LabelledFunctionInStrict) }"},
      {"a: function* g() {}", "ok\nError { error: (4..20, LabelledGeneratorOrAsync) }"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_errors(c.source), c.expected) << c.source;
}

TEST(StmtErrors, LabelsLeaveScopeAfterTheirBody) {
  // A label is gone after its statement, also when the statement was a failed attempt's.
  EXPECT_EQ(parse_errors("a: x; break a;"), "ok\nError { error: (7..15, TS1116) }");
  // `b` is declared inside the block of `a` and ends with `x;`, so the later break gets TS1116,
  // the same error as for a name that was never a label.
  EXPECT_EQ(parse_errors("a: { b: x; } break b;"), "ok\nError { error: (14..22, TS1116) }");
}

// ---- Declarations ------------------------------------------------------------------------------

TEST(VarDecls, Errors) {
  // A missing initializer is recoverable for `const`, even with a pattern, but fatal for a pattern
  // under `let` or `var`; `declare` lifts the requirement for `const a`. A trailing comma is
  // reported at the comma itself, as in 6..7 for `var a, ;`. The errors about the form of a
  // `using` declaration span the whole declaration without its semicolon.
  const Case cases[] = {
      {"var;", "ok\nError { error: (4..4, TS1009) }"},
      {"var a, ;", "ok\nError { error: (6..7, TS1009) }"},
      {"var a = 1 2", "ok\nError { error: (11..12, TS1005) }"},
      {"const a;", "ok\nError { error: (7..8, ConstDeclarationsRequireInitialization) }"},
      {"const [a];", "ok\nError { error: (7..10, ConstDeclarationsRequireInitialization) }"},
      {"declare const a;", "ok"},
      {"let [a];", "fatal: Error { error: (5..8, PatVarWithoutInit) }"},
      {"var {a};", "fatal: Error { error: (5..8, PatVarWithoutInit) }"},
      {"{ using x; }", "ok\nError { error: (3..10, InitRequiredForUsingDecl) }"},
      {"{ using x = a, [b] = c; }", "ok\nError { error: (3..23, InvalidNameInUsingDecl) }"},
      {"{ using a = b, ; }", "ok\nError { error: (14..15, TS1009) }"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_errors(c.source), c.expected) << c.source;
}

TEST(VarDecls, WhatStartsADeclaration) {
  // A line break after the word separates the cases. `let` still declares across one, while
  // `using`, `type` and `async` become plain names and end their own statement. `using [a] = b` is
  // an assignment to an indexed element, whereas `let [a] = b` is a pattern.
  const Case cases[] = {
      {"let\nx;", "Decl(Var("},
      {"let [a] = b;", "Decl(Var("},
      {"let = 1;", "Expr(ExprStmt"},
      {"let + 1;", "Expr(ExprStmt"},
      {"using x = y;", "Decl(Using("},
      {"using\nx = y;", "Expr(ExprStmt"},
      {"using [a] = b;", "Expr(ExprStmt"},
      {"using in x;", "Expr(ExprStmt"},
      {"type T = 1;", "Decl(TsTypeAlias("},
      {"type\nT = 1;", "Expr(ExprStmt"},
      {"const enum E {}", "Decl(TsEnum("},
      {"async function f() {}", "Decl(Fn("},
      {"async\nfunction f() {}", "Expr(ExprStmt"},
  };
  for (const Case& c : cases) {
    std::string ast = parse_ast(c.source);
    std::string first = "Script(Script { span: ";
    size_t body = ast.find("body: [");
    // Without this stop a missing body would go unnoticed: npos + 7 wraps around to 6, and the
    // substring below would start inside the program's header.
    ASSERT_NE(body, std::string::npos) << c.source << "\n" << ast;
    // The marker `body: [` is seven characters long, so the cut begins at the first statement.
    // Later statements are not checked, which suits rows such as `type\nT = 1;` that yield two.
    EXPECT_TRUE(starts_with(ast.substr(body + 7), c.expected)) << c.source << "\n" << ast;
  }
}

// ---- for heads ---------------------------------------------------------------------------------

TEST(ForHead, Shapes) {
  // The word after the keyword decides whether `let` and `using` declare: `let in x` and `using of
  // x` use them as names, so the left side is a pattern. With `var x = a in b` the `in` belongs to
  // the loop, but in `let x = a in b;;` the semicolons make it part of the initializer. Each
  // statement span includes the empty body `;`.
  const Case cases[] = {
      {"for (let [a] of b);", "ForOf(ForOfStmt { span: 1..20, is_await: false, left: VarDecl("},
      {"for (let in x);", "ForIn(ForInStmt { span: 1..16, left: Pat(Ident("},
      {"for (using x of y);", "ForOf(ForOfStmt { span: 1..20, is_await: false, left: UsingDecl("},
      {"for (using of x);", "ForOf(ForOfStmt { span: 1..18, is_await: false, left: Pat(Ident("},
      {"for (x in y);", "ForIn(ForInStmt { span: 1..14, left: Pat(Ident("},
      {"for (o.p of q);", "ForOf(ForOfStmt { span: 1..16, is_await: false, left: Pat(Expr("},
      {"for (;a b);", "For(ForStmt { span: 1..12, init: None, test: Some("},
      {"for (var x = a in b);", "ForIn(ForInStmt { span: 1..22, left: VarDecl("},
      {"for (let x = a in b;;);", "For(ForStmt { span: 1..24, init: Some(VarDecl("},
      {"for (var in x);", "ForIn(ForInStmt { span: 1..16, left: VarDecl(VarDecl { span: 6..9"},
  };
  for (const Case& c : cases) {
    std::string ast = parse_ast(c.source);
    // The first match is the program's own list, since the program encloses everything else in the
    // printed tree.
    size_t body = ast.find("body: [");
    ASSERT_NE(body, std::string::npos) << c.source << "\n" << ast;
    EXPECT_TRUE(starts_with(ast.substr(body + 7), c.expected)) << c.source << "\n" << ast;
  }
}

TEST(ForHead, Errors) {
  // An initializer in a `var` head is tolerated only before `in` and only in sloppy code; strict
  // mode reports it, and `of` reports it in either mode. For too many variables the span is the
  // second name, 13..14. An empty list after `var` is the empty span 9..9, directly behind the
  // keyword.
  const Case cases[] = {
      {"for (var a, b in c);", "ok\nError { error: (13..14, TooManyVarInForInHead) }"},
      {"for (var a = 1 in b);", "ok"},
      {"\"use strict\"; for (var a = 1 in b);",
       "ok\nError { error: (24..25, VarInitializerInForInHead) }"},
      {"for (var a = 1 of b);", "ok\nError { error: (10..11, VarInitializerInForInHead) }"},
      {"for (const x: T of y);", "ok\nError { error: (12..16, TS2483) }"},
      {"for ([a] in b);", "ok\nError { error: (6..9, TS2491) }"},
      {"for (using x in y);", "ok\nError { error: (6..13, UsingDeclNotAllowedForForInLoop) }"},
      {"for (var in x);", "ok\nError { error: (9..9, TS1123) }"},
      // The report comes before the errors of the expression after `in`.
      {"for (var in () => { with (o) {} });",
       "ok\nError { error: (9..9, TS1123) }\nError { error: (21..25, TS2410) }"},
      {"for (var a b) {}", "fatal: Error { error: (12..13, Expected(\";\", \"b\")) }"},
      {"for (a b) {}", "fatal: Error { error: (8..9, Expected(\";\", \"b\")) }"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_errors(c.source), c.expected) << c.source;
}

TEST(ForHead, KeywordOnlyHeadsNestReadEachTextOnce) {
  // Each head's expression holds the next for statement. Testing each head before reading it
  // would read level k 2^k times and exhaust the speculation budget long before level 60.
  const int n = 60;
  // Each level opens `for (var in function () {` and the second repeat closes the function, the
  // head and an empty body, so all sixty levels are well nested around `x`.
  std::string source = repeat("for (var in function () { ", n) + "x" + repeat("}) ;", n);
  std::string errors = parse_errors(source);
  // The line break in "ok\n" matters: every head lacks a variable name and must leave its
  // recoverable error, so a bare "ok" would be wrong too. Running out of budget would start the
  // output with "fatal: ".
  EXPECT_TRUE(starts_with(errors, "ok\n")) << errors.substr(0, 200);
}

// ---- Nesting -----------------------------------------------------------------------------------

TEST(StmtNesting, LongElseIfChainBuildsTheDeepTree) {
  const int n = 20000;
  std::string source = "if (a) x; " + repeat("else if (b) y; ", n) + "else z;";
  // The parser is driven directly because the test needs the nodes, not their printed form.
  TestParser t(source);
  Result<Program> r = t->parse_program();
  ASSERT_TRUE(r.ok());
  Script* script = r.value().as_Script();
  ASSERT_NE(script, nullptr);
  ASSERT_EQ(script->body.size, 1u);
  // The file starts at position 1, so the offset equal to the length is one past the last
  // character, which is how the end of a span is counted.
  const SourcePos end = t.at(static_cast<uint32_t>(source.size()));
  int ifs = 0;
  Stmt s = script->body[0];
  // Following `alt` in a loop keeps the check itself from using stack for each of the 20,001
  // levels.
  while (IfStmt* i = s.as_If()) {
    // Every `if` in the chain contains all the branches after it, so each one must end where the
    // text ends, even if the parser builds the chain without recursion and sets the ends
    // afterwards.
    EXPECT_EQ(i->span.hi, end);
    ifs++;
    s = i->alt;
  }
  // The opening `if` plus n `else if` parts. What remains in s is then the statement of the last
  // else, `z;`.
  EXPECT_EQ(ifs, n + 1);
  ASSERT_NE(s.as_Expr(), nullptr);
}

TEST(StmtNesting, ElseBindsToTheNearestIf) {
  // if (a) x; else if (b) if (c) y; else z;   The last else is the inner `if (c)`'s.
  std::string ast = parse_ast("if (a) x; else if (b) if (c) y; else z;");
  EXPECT_NE(ast.find("alt: Some(If(IfStmt { span: 16..40, test: Ident(Ident { span: 20..21"),
            std::string::npos)
      << ast;
  // The end at 40 is the proof: the inner `if` starts at 23, and without the last else it would
  // stop after `y;`, at 32.
  EXPECT_NE(ast.find("cons: If(IfStmt { span: 23..40"), std::string::npos) << ast;
}

// Carries the text into the thread and the printed result back out, since a pthread entry function
// takes and returns only a void pointer. The test's loop owns it, and it must live until the
// thread is joined.
struct DeepInput {
  std::string source;
  std::string errors;
};

// Runs on the small stack, so parsing and printing both happen within its limit. The result goes
// into the argument, hence the null return.
void* parse_deep(void* arg) {
  auto* d = static_cast<DeepInput*>(arg);
  d->errors = parse_errors(d->source);
  return nullptr;
}

TEST(StmtNesting, DeepStatementsEndInAFatalErrorOnASmallStack) {
  // Worker-pool threads have small stacks: the guards must trip before the stack ends.
  const std::string sources[] = {
      repeat("{", 200000),
      repeat("a: ", 200000) + "x;",
      repeat("if (a) ", 200000) + "x;",
      repeat("while (a) ", 200000) + "x;",
      repeat("for (;;) ", 200000) + "x;",
      repeat("do ", 200000) + "x;",
      repeat("function f() { ", 100000),
  };
  for (const std::string& s : sources) {
    DeepInput d{s, ""};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // The reason for using pthreads directly: std::thread offers no way to choose a stack size. On
    // a larger default stack a guard that trips too late could go unnoticed. An overflow here ends
    // the whole test process instead of failing one expectation.
    pthread_attr_setstacksize(&attr, 512 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, parse_deep, &d), 0);
    // The join has to come before `errors` is read and before d goes out of scope, since the
    // thread writes through a pointer to it.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    // Only the first 20 characters are shown on failure, as the inputs run to more than a million.
    EXPECT_TRUE(starts_with(d.errors, "fatal: ")) << s.substr(0, 20);
  }
}

TEST(StmtNesting, SwitchClausesKeepEveryStatement) {
  // A clause runs from its keyword to its last statement, or to its colon when it has none: `case
  // 2:` is 28..35, and the default clause with three statements is 36..53.
  std::string ast = parse_ast("switch (x) { case 1: a; b; case 2: default: c; d; e; }");
  EXPECT_NE(ast.find("SwitchCase { span: 14..27, test: Some("), std::string::npos) << ast;
  EXPECT_NE(ast.find("SwitchCase { span: 28..35, test: Some("), std::string::npos) << ast;
  EXPECT_NE(ast.find("SwitchCase { span: 36..53, test: None, cons: [Expr"), std::string::npos)
      << ast;
  size_t stmts = 0;
  for (size_t at = ast.find("ExprStmt"); at != std::string::npos; at = ast.find("ExprStmt", at + 1))
    stmts++;
  // The spans alone would not reveal a statement lost from the middle of a clause, so a, b, c, d
  // and e are counted. The switch value and the case tests are bare expressions and add nothing to
  // the count.
  EXPECT_EQ(stmts, 5u);
}

}  // namespace
}  // namespace quern::testing
