// TypeScript declarations and type members: the modifier reader, index signatures, the fatal
// errors of enums, interfaces, aliases, namespaces and members, and inputs shaped to make the
// parser recurse or re-read without bound.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/error.h"
#include "parse_helper.h"

namespace quern::testing {
namespace {

// Without a line break find returns npos and substr returns the whole string, which is the case
// for a lone error, since parse_errors removes the final newline.
std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }

// ---- parse_modifier ----------------------------------------------------------------------------

constexpr std::string_view kReadonlyOnly[] = {"readonly"};
// The order is relied on: ReturnsTheAllowedElementItself expects `override` at index 2.
constexpr std::string_view kClassModifiers[] = {"abstract", "readonly", "override", "static"};
constexpr std::string_view kTypeParamModifiers[] = {
    "public", "private", "protected", "readonly", "abstract", "const", "override", "in", "out"};

// `allowed` only refers to its words. The cases are kept until the tests run, so it must point at
// arrays with static lifetime such as the constants above; a temporary list would be gone by then.
struct ModifierCase {
  const char* text;
  std::span<const std::string_view> allowed;
  // When true, `static` directly before `{` is left alone, since it then opens a static block.
  // When false the same text yields the modifier.
  bool static_block_test;
  const char* taken;  // the matched text, or nullptr for none
};

class ParseModifier : public ::testing::TestWithParam<ModifierCase> {};

TEST_P(ParseModifier, TakesTheWordOnlyWhereAModifierMayStand) {
  const ModifierCase& c = GetParam();
  TestParser t(c.text);
  // The start of the first token, taken before the call. Comparing it afterwards shows whether the
  // parser moved, which the returned value alone would not tell.
  SourcePos before = t->current.lo;
  Result<std::optional<std::string_view>> r = t->parse_modifier(c.allowed, c.static_block_test);
  ASSERT_TRUE(r.ok());
  if (c.taken == nullptr) {
    EXPECT_FALSE(r.value().has_value());
    EXPECT_EQ(t->current.lo, before) << "nothing may be consumed";
  } else {
    ASSERT_TRUE(r.value().has_value());
    EXPECT_EQ(*r.value(), c.taken);
    EXPECT_GT(t->current.lo, before) << "the word is consumed";
  }
  // Applies to both outcomes: deciding that a word is not a modifier must not leave a recoverable
  // error behind from looking ahead.
  EXPECT_TRUE(t->lexer.errors.errors.empty());
}

// The token after the word decides. One that can begin a member name, such as `[`, a string, a
// number or even the reserved word `if`, makes it a modifier, while `:`, `(`, `=` or the end of
// input makes it the name itself. A line break narrows this to words, so `readonly\n[k: string]`
// is a member called readonly followed by something else.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseModifier,
    ::testing::Values(
        // Tokens that may follow a modifier on the same line.
        ModifierCase{"readonly x", kReadonlyOnly, false, "readonly"},
        ModifierCase{"readonly [k: string]", kReadonlyOnly, false, "readonly"},
        ModifierCase{"readonly {", kReadonlyOnly, false, "readonly"},
        ModifierCase{"readonly *g", kReadonlyOnly, false, "readonly"},
        ModifierCase{"readonly #p", kReadonlyOnly, false, "readonly"},
        ModifierCase{"readonly ...r", kReadonlyOnly, false, "readonly"},
        ModifierCase{"readonly 'a'", kReadonlyOnly, false, "readonly"},
        ModifierCase{"readonly 1", kReadonlyOnly, false, "readonly"},
        ModifierCase{"readonly 1n", kReadonlyOnly, false, "readonly"},
        ModifierCase{"readonly if", kReadonlyOnly, false, "readonly"},
        // Tokens that make the word a name.
        ModifierCase{"readonly: T", kReadonlyOnly, false, nullptr},
        ModifierCase{"readonly?: T", kReadonlyOnly, false, nullptr},
        ModifierCase{"readonly(): T", kReadonlyOnly, false, nullptr},
        ModifierCase{"readonly = 1", kReadonlyOnly, false, nullptr},
        ModifierCase{"readonly;", kReadonlyOnly, false, nullptr},
        ModifierCase{"readonly }", kReadonlyOnly, false, nullptr},
        ModifierCase{"readonly", kReadonlyOnly, false, nullptr},
        // After a line break only a word may follow.
        ModifierCase{"readonly\nx", kReadonlyOnly, false, "readonly"},
        ModifierCase{"readonly\n[k: string]", kReadonlyOnly, false, nullptr},
        ModifierCase{"readonly\n'a'", kReadonlyOnly, false, nullptr},
        // Words the caller did not allow, and the static block.
        ModifierCase{"static x", kReadonlyOnly, false, nullptr},
        ModifierCase{"x y", kReadonlyOnly, false, nullptr},
        ModifierCase{"static {", kClassModifiers, true, nullptr},
        ModifierCase{"static {", kClassModifiers, false, "static"},
        ModifierCase{"static x", kClassModifiers, true, "static"},
        // Reserved words const and in, and the matched text is the caller's own.
        ModifierCase{"const T", kTypeParamModifiers, false, "const"},
        ModifierCase{"in T", kTypeParamModifiers, false, "in"},
        ModifierCase{"out T", kTypeParamModifiers, false, "out"},
        ModifierCase{"if T", kTypeParamModifiers, false, nullptr}));

TEST(ParseModifierEdges, ReturnsTheAllowedElementItself) {
  TestParser t("override x");
  Result<std::optional<std::string_view>> r = t->parse_modifier(kClassModifiers, true);
  ASSERT_TRUE(r.ok() && r.value().has_value());
  // Comparing the data pointers, not the characters, shows that the view refers to the caller's
  // array. A view into the source text would hold the same letters and pass a comparison by value.
  EXPECT_EQ(r.value()->data(), kClassModifiers[2].data());
}

TEST(ParseModifierEdges, WithoutTypeScriptNothingIsAModifier) {
  // Passing only the JSX option leaves TypeScript off, replacing the helper's default options.
  TestParser t("readonly x", syntax::JSX);
  Result<std::optional<std::string_view>> r = t->parse_modifier(kReadonlyOnly, false);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.value().has_value());
  // The lexer still produces the keyword token without TypeScript, so the refusal is the parser's,
  // and the token has to remain for the caller to read as a name.
  EXPECT_EQ(t->current.kind, TokenKind::ReadonlyKw);
}

TEST(ParseModifierEdges, EndOfInputAndLexingErrorsAreFatal) {
  {
    // An empty text is fatal, unlike the lone `readonly` in the table above, which is returned as
    // no modifier. The difference is whether there is a current word to look at.
    TestParser t("");
    Result<std::optional<std::string_view>> r = t->parse_modifier(kReadonlyOnly, false);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error()->error.kind, SyntaxErrorKind::Eof);
  }
  {
    TestParser t("\x01");
    // Establishes the precondition: the bad character is already the current token once the parser
    // is built. The call must then return the lexer's error and not report it as the end of input.
    ASSERT_EQ(t->current.kind, TokenKind::LexingError);
    Result<std::optional<std::string_view>> r = t->parse_modifier(kReadonlyOnly, false);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error()->error.kind, SyntaxErrorKind::Eof);
  }
}

// ---- try_parse_index_signature -----------------------------------------------------------------

TEST(IndexSignature, NoneLeavesTheParserWhereItWas) {
  // The texts give up at different points: no bracket at all, a number or a reserved word after
  // it, or a name that is not followed by a colon. A null result with ok() means "something else
  // stands here", so the caller can read the same tokens again as another kind of member.
  for (const char* text : {"[a.b]", "[in: T]", "[a]", "[1: T]", "x"}) {
    TestParser t(text);
    // A copy, because `current` is overwritten as the parser advances, and a reference would
    // compare the token with itself.
    Token before = t->current;
    Result<TsIndexSignature*> r = t->try_parse_index_signature(before.lo, false, false);
    ASSERT_TRUE(r.ok()) << text;
    EXPECT_EQ(r.value(), nullptr) << text;
    EXPECT_EQ(t->current.lo, before.lo) << text;
    EXPECT_EQ(t->current.kind, before.kind) << text;
  }
}

TEST(IndexSignature, ReadsTheParameterTypeAndTheCallerFlags) {
  TestParser t("[k: string]: T;");
  // The text holds neither `readonly` nor `static`, so both flags found in the result can only
  // come from these arguments, as does the start of the span.
  Result<TsIndexSignature*> r = t->try_parse_index_signature(t.at(0), true, true);
  ASSERT_TRUE(r.ok());
  ASSERT_NE(r.value(), nullptr);
  const TsIndexSignature& sig = *r.value();
  EXPECT_TRUE(sig.readonly);
  EXPECT_TRUE(sig.is_static);
  // The text `[k: string]: T;` is 15 characters long, so an end at offset 15 includes the
  // semicolon.
  EXPECT_EQ(sig.span, (Span{t.at(0), t.at(15)})) << "the separator belongs to the signature";
  ASSERT_EQ(sig.params.size, 1u);
  const BindingIdent* param = sig.params[0].as_Ident();
  ASSERT_NE(param, nullptr);
  EXPECT_EQ(param->id.sym, Atom::inline_text("k"));
  // The parameter's own span runs over its type.
  EXPECT_EQ(param->id.span, (Span{t.at(1), t.at(10)}));
  ASSERT_NE(sig.type_ann, nullptr);
  EXPECT_EQ(t->current.kind, TokenKind::EndOfFile);
}

// ---- Fatal errors ------------------------------------------------------------------------------

struct FatalCase {
  const char* text;
  const char* fatal;  // the first line of `quern-dump errors`
};

class FatalError : public ::testing::TestWithParam<FatalCase> {};

// Only the first line is compared, so anything printed below the fatal error does not affect these
// cases.
TEST_P(FatalError, EndsTheParseWithThisError) {
  EXPECT_EQ(first_line(parse_errors(GetParam().text)), GetParam().fatal) << GetParam().text;
}

// The expected token shows which form the parser had settled on. `namespace A ;` asks for `{`,
// because a body is required there, while `declare module "m" x` and `declare global x` ask for
// `;`, because those may end without one. In the last two rows the leading word was read as an
// expression, so its span, such as 1..8 for `declare`, is part of the error.
INSTANTIATE_TEST_SUITE_P(
    Declarations, FatalError,
    ::testing::Values(
        FatalCase{"enum E ;", R"(fatal: Error { error: (8..9, Expected("{", ";")) })"},
        FatalCase{"enum E { 10n }", "fatal: Error { error: (10..13, ExpectedIdent) }"},
        // B is skipped and the closing brace is taken for the separator.
        FatalCase{"enum E { A B }", "fatal: Error { error: (13..13, ExpectedIdent) }"},
        FatalCase{"type A = string x", R"(fatal: Error { error: (17..18, Expected(";", "x")) })"},
        FatalCase{"interface I extends A implements B {}",
                  R"(fatal: Error { error: (23..33, Expected("{", "implements")) })"},
        FatalCase{"declare abstract x",
                  R"(fatal: Error { error: (18..19, Expected("class", "x")) })"},
        FatalCase{"declare module 42 {}", "fatal: Error { error: (16..18, ExpectedIdent) }"},
        FatalCase{"declare module \"m\" x",
                  R"(fatal: Error { error: (20..21, Expected(";", "x")) })"},
        FatalCase{"declare module", "fatal: Error { error: (15..15, Eof) }"},
        FatalCase{"declare global x", R"(fatal: Error { error: (16..17, Expected(";", "x")) })"},
        FatalCase{"namespace A ;", R"(fatal: Error { error: (13..14, Expected("{", ";")) })"},
        // `if` cannot be bound, so `namespace` stays an expression.
        FatalCase{"namespace if {}",
                  "fatal: Error { error: (11..13, ExpectedSemiForExprStmt { expr: 1..10 }) }"},
        FatalCase{"declare async function f() {}",
                  "fatal: Error { error: (9..14, ExpectedSemiForExprStmt { expr: 1..8 }) }"}));

// For the accessor rows the error is at `x`, 16..17: once `get` or `set` is the key, a separator
// is due before the next member. A getter with a parameter, a setter without one, a setter with a
// return type and a `readonly` accessor all end this way. The row for `m(a = 1)` uses the raw
// string delimiter x because its message contains `)"`, which would otherwise close the literal.
INSTANTIATE_TEST_SUITE_P(
    TypeMembers, FatalError,
    ::testing::Values(
        FatalCase{"type T = { a: string b: number }",
                  R"(fatal: Error { error: (22..23, Expected(";", "b")) })"},
        // Accessor forms that are not accessors: `get`/`set` become the key.
        FatalCase{"type T = { get x(a): T }",
                  R"(fatal: Error { error: (16..17, Expected(";", "x")) })"},
        FatalCase{"type T = { set x(): void }",
                  R"(fatal: Error { error: (16..17, Expected(";", "x")) })"},
        FatalCase{"type T = { set x(v): void }",
                  R"(fatal: Error { error: (16..17, Expected(";", "x")) })"},
        FatalCase{"type T = { readonly get x(): T }",
                  R"(fatal: Error { error: (25..26, Expected(";", "x")) })"},
        FatalCase{"type T = { readonly m(): void }",
                  "fatal: Error { error: (22..23, ReadOnlyMethod) }"},
        FatalCase{"type T = { 10n: T }", "fatal: Error { error: (12..15, ExpectedIdent) }"},
        FatalCase{
            "type T = { m(a = 1): void }",
            R"x(fatal: Error { error: (19..20, Unexpected { got: ")", expected: "an identifier, [ for an array pattern, { for an object patter or ... for a rest pattern" }) })x"},
        // A reserved word after `[` starts a computed key, not an index signature.
        FatalCase{"type T = { [in: T]: U }", "fatal: Error { error: (13..15, TS1109) }"},
        FatalCase{"type T = { [k: string }",
                  R"(fatal: Error { error: (23..24, Expected("]", "}")) })"},
        FatalCase{"type T = { [a }", R"(fatal: Error { error: (15..16, Expected("]", "}")) })"},
        FatalCase{"type T = { m<T> }", R"(fatal: Error { error: (17..18, Expected("(", "}")) })"},
        FatalCase{"type T = { new <T> x }",
                  R"(fatal: Error { error: (20..21, Expected("(", "x")) })"},
        FatalCase{"type T = {", "fatal: Error { error: (11..11, Eof) }"}));

// ---- Recoverable errors ------------------------------------------------------------------------

struct RecoverableCase {
  const char* text;
  const char* errors;  // the whole `quern-dump errors` output
};

class RecoverableError : public ::testing::TestWithParam<RecoverableCase> {};

// The comparison covers the whole output, so an additional error fails the case as surely as a
// missing one. The leading "ok" shows the parse reached the end.
TEST_P(RecoverableError, IsRecordedAndTheParseGoesOn) {
  EXPECT_EQ(parse_errors(GetParam().text), GetParam().errors) << GetParam().text;
}

// Several rows are the counterparts of fatal ones above. A line break between members replaces the
// separator that `{ a: string b: number }` lacks, and `readonly<T>()` is a method named readonly
// where `readonly m()` is refused. After `export` the word `namespace` is taken as a declaration
// even before `if`. An unclosed namespace is recoverable, whereas an unclosed type literal is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecoverableError,
    ::testing::Values(RecoverableCase{"type T = { a: string\n b: number }", "ok"},
                      RecoverableCase{"type T = { readonly<T>(): void }", "ok"},
                      RecoverableCase{"type T<const U> = U;",
                                      "ok\nError { error: (8..13, TS1277(\"const\")) }"},
                      RecoverableCase{"interface I<out in T> {}",
                                      "ok\nError { error: (17..19, TS1029(\"in\", \"out\")) }"},
                      RecoverableCase{"namespace A {",
                                      "ok\nError { error: (14..14, Expected(\"}\", \"<eof>\")) }"},
                      // The declare of a namespace member is redundant only inside an ambient
                      // namespace, also after export declare and in nested namespaces.
                      RecoverableCase{"namespace N { declare const x: 1; }", "ok"},
                      RecoverableCase{"export declare namespace D { declare const z: 1; }",
                                      "ok\nError { error: (30..37, TS1038) }"},
                      RecoverableCase{"declare namespace N { namespace M { declare const x: 1; } }",
                                      "ok\nError { error: (37..44, TS1038) }"},
                      RecoverableCase{"export namespace if {}", "ok"}));

// ---- Hostile shapes ----------------------------------------------------------------------------

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  // One allocation of the final size, since the inputs below reach several hundred thousand
  // characters.
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; i++) out += s;
  return out;
}

// Part of the message given when a nesting or re-reading limit is hit, used to tell that from an
// ordinary syntax error. Keep it in step with the message: FailingExportedNamespacesFailOnce
// checks that it is absent and would pass with outdated words, while
// DeeplyNestedBodiesEndInAFatalError would fail.
constexpr std::string_view kGuardError = "input that nests less deeply";

TEST(HostileShapes, LongDottedNamespaceNamesCostNoStack) {
  // The name has 200,001 parts and the expected result is a plain "ok", so its length may not
  // count against the nesting limit either.
  std::string text = "namespace " + repeat("a.", 200000) + "a {}";
  EXPECT_EQ(parse_errors(text), "ok");
}

TEST(HostileShapes, DeeplyNestedBodiesEndInAFatalError) {
  // The first and third texts are never closed and the second is balanced. All must stop at the
  // guard, so the expected message is the same and the end of input is not reached.
  for (const std::string& text :
       {repeat("namespace a {", 200000),
        "type T = " + repeat("{ a: ", 100000) + "T" + repeat(" }", 100000),
        "interface I " + repeat("{ m(a: ", 100000)}) {
    std::string errors = parse_errors(text);
    // rfind with position 0 can match only at the start, so it tests for a prefix without
    // searching the rest of the text.
    EXPECT_EQ(errors.rfind("fatal: ", 0), 0u);
    EXPECT_NE(errors.find(kGuardError), std::string::npos);
  }
}

// Accessor attempts that fail are read again as members named get or set; nested inside the
// types of one another, the re-reads must not multiply.
TEST(HostileShapes, NestedAccessorAttemptsStayWithinTheBudget) {
  std::string setter = "T";
  std::string getter = "T";
  for (int i = 0; i < 100; i++) {
    // The return type `: void` rules out a setter, but it comes after the parameter type, so the
    // attempt has already read everything nested inside before it fails. Two full readings at each
    // of 100 levels would come to 2^100. The line break after `set` lets the second reading
    // succeed, with `set` as one member and `x` as the next.
    setter = "{ set\n x(a: " + setter + "): void }";
    getter = "{ get\n x(): " + getter + "\n }";
  }
  EXPECT_EQ(parse_errors("type S = " + setter + ";"), "ok");
  EXPECT_EQ(parse_errors("type G = " + getter + ";"), "ok");
}

TEST(HostileShapes, FailingExportedNamespacesFailOnce) {
  // The error sits in the innermost body, where `x y` lacks a semicolon. If each enclosing `export
  // namespace` reacted by trying its text another way, the attempts would double at every level
  // and end at the limit instead of at this error.
  std::string text = repeat("export namespace N { ", 200) + "x y" + repeat(" }", 200);
  std::string errors = parse_errors(text);
  EXPECT_EQ(errors.rfind("fatal: ", 0), 0u);
  // 200 levels have to stay below the nesting limit as well, so the fatal error must be the syntax
  // error itself.
  EXPECT_EQ(errors.find(kGuardError), std::string::npos) << first_line(errors);
}

}  // namespace
}  // namespace quern::testing
