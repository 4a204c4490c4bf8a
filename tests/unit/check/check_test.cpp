// The check driver: decoding, fatal versus recoverable errors, and the name test.

#include "check/check.h"

#include <gtest/gtest.h>

#include <string>

#include "common/arena.h"
#include "common/atom.h"

namespace quern {
namespace {

TEST(Check, EmptyTextsAndTheByteOrderMark) {
  EXPECT_FALSE(parse_and_check(""));
  EXPECT_FALSE(parse_and_check("\xEF\xBB\xBF"));
  EXPECT_TRUE(
      parse_and_check("\xEF\xBB\xBF"
                      "const A = () => <div/>;"));
}

TEST(Check, FatalErrorsAnswerFalseRecoverableOnesDoNot) {
  // the missing "}" is recoverable: the JSX counts
  EXPECT_TRUE(parse_and_check("function App() { return <div/>"));
  // a fatal error later in the text wins over the JSX found before it
  EXPECT_FALSE(parse_and_check("function App() { return <div/>; } a b"));
  // `return` outside a function is recorded, not fatal
  EXPECT_TRUE(parse_and_check("return 1;\nfunction App() { return <div/>; }"));
}

TEST(Check, NameTest) {
  struct Case {
    const char* name;
    bool component;
  };
  const Case cases[] = {
      {"use", true},           {"useState", true}, {"user", true},  {"App", true},   {"A", true},
      {"us", false},           {"app", false},     {"_App", false}, {"$App", false}, {"", false},
      {"\xC3\x84rger", false}, {"Use", true},      {"uSe", false},  {"1a", false}};
  Arena arena;
  AtomTable atoms(arena);
  for (const Case& c : cases) {
    EXPECT_EQ(is_component_or_hook_name(atoms.intern(c.name)), c.component) << c.name;
  }
}

TEST(Check, DeepInputEndsInAnAnswer) {
  // nesting far deeper than any stack: the parse ends in a fatal error, the answer is false
  std::string deep = "function App() { return " + std::string(1000000, '(') + "<div/>; }";
  EXPECT_FALSE(parse_and_check(deep));
  std::string arrays(1000000, '[');
  EXPECT_FALSE(parse_and_check(arrays));
}

TEST(Check, LongChainsAreWalkedWithoutRecursion) {
  // chains built by loops nest as deep as they are long: the walk's own stack takes them
  std::string sum = "a";
  for (int i = 0; i < 200000; i++) sum += "+a";
  EXPECT_TRUE(parse_and_check("function App() { return " + sum + " + <div/>; }"));
  EXPECT_TRUE(parse_and_check("function App() { return <div/> + " + sum + "; }"));
  EXPECT_FALSE(parse_and_check("function app() { return " + sum + " + <div/>; }"));
  std::string members = "a";
  for (int i = 0; i < 200000; i++) members += ".b";
  EXPECT_TRUE(parse_and_check("function App() { return " + members + "(useX()); }"));
  EXPECT_FALSE(parse_and_check("function App() { return " + members + ".useX(); }"));
}

TEST(Check, TheFlagIsPutBackAfterEachConstruct) {
  // many siblings whose constructs change the flag, around the one that decides
  std::string many;
  for (int i = 0; i < 3000; i++) many += "function f" + std::to_string(i) + "() { g(); }\n";
  EXPECT_FALSE(parse_and_check("function App() {\n" + many + "}\n<div/>;"));
  EXPECT_TRUE(parse_and_check("function App() {\n" + many + "return <div/>; }"));
  EXPECT_TRUE(parse_and_check("function App() {\n" + many + "}\nfunction B() { return <i/>; }"));
  EXPECT_FALSE(parse_and_check("function app() {\n" + many + "const A = () => 1; <div/>; }"));
}

}  // namespace
}  // namespace quern
