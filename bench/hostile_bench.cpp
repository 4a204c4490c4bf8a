// Inputs that make a literal reading of the grammar's speculative attempts take exponential or
// polynomial time, and nesting deeper than any stack. Each family is parsed at n, 2n, 4n and 8n
// (the speculation families nest, so their sizes stay within what the stack allows; the nesting
// families go far beyond it and must end in a fatal error quickly). The table shows the time and
// time(2n)/time(n), which stays near 2 for linear work; a family stops growing once a parse takes
// more than two seconds.
//
//   hostile_bench [FAMILY]    (a substring of the family names; all by default)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/arena.h"
#include "common/source_map.h"
#include "parser/parse.h"

namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * size_t(n));
  for (int i = 0; i < n; i++) out += s;
  return out;
}

struct Family {
  const char* name;
  int base;  // n of the first row
  std::function<std::string(int)> make;
};

const std::vector<Family>& families() {
  static const std::vector<Family> f = {
      // an arrow attempt in a conditional branch whose body holds the next one
      {"cond-arrow: x = c ? (a) : T => c ? (a) : T => ... 0", 50,
       [](int n) { return "x = " + repeat("c ? (a) : T => ", n) + "0;"; }},
      {"type-args-in-calls: f<{ [f<{ [k]: 0 }>()]: 0 }>()", 50,
       [](int n) { return repeat("f<{ [", n) + "k" + repeat("]: 0 }>()", n) + ";"; }},
      {"angle-chain: a<a<a<...", 100, [](int n) { return repeat("a<", n) + "a;"; }},
      {"angle-chain-closed: a<a<a<...>>>", 100,
       [](int n) { return repeat("a<", n) + "a" + repeat(">", n) + ";"; }},
      {"annotated-arrow-items: (a, b: T => 1, c: T => 1, ...)", 250,
       [](int n) { return "(a" + repeat(", b: T => 1", n) + ");"; }},
      {"infer-extends: A extends infer U extends (...) ? X : Y", 50,
       [](int n) {
         return "type T = " + repeat("A extends infer U extends (", n) + "B" +
                repeat(") ? X : Y", n) + ";";
       }},
      {"async-generic-defaults: async <T>(a = async <T>(a = ...)) without =>", 50,
       [](int n) { return repeat("async <T>(a = ", n) + "0" + repeat(")", n) + ";"; }},
      {"destructured-defaults-in-fn-types: ({ a = ({ a = ... }) => 0 }) => 0", 50,
       [](int n) {
         return "let x: " + repeat("({ a = ", n) + "0" + repeat(" }) => 0", n) + ";";
       }},
      {"async-calls: async(async(async(...)))", 50,
       [](int n) { return repeat("async(", n) + "x" + repeat(")", n) + ";"; }},
      {"paren-arrows: ((((a) => a) => a) ...", 50,
       [](int n) { return repeat("(", n) + "a" + repeat(") => a", n) + ";"; }},
      {"generic-arrows: <T>(<T>(...", 50,
       [](int n) { return repeat("<T>(", n) + "x" + repeat(")", n) + ";"; }},
      {"deep-parens: ((((...", 100000, [](int n) { return repeat("(", n) + "a" + repeat(")", n); }},
      {"deep-arrays: [[[[...", 100000, [](int n) { return repeat("[", n) + repeat("]", n); }},
      {"deep-objects: {a:{a:{...", 100000,
       [](int n) { return "x = " + repeat("{a:", n) + "0" + repeat("}", n); }},
      {"deep-blocks: {{{{...", 100000, [](int n) { return repeat("{", n) + repeat("}", n); }},
      {"deep-jsx: <a><a><a>...", 50000,
       [](int n) { return "x = " + repeat("<a>", n) + repeat("</a>", n); }},
      {"deep-unary: !!!!...", 100000, [](int n) { return repeat("!", n) + "a"; }},
      {"deep-await: await await ...", 100000,
       [](int n) { return "async function f() { " + repeat("await ", n) + "a }"; }},
      {"deep-conditionals: a ? a ? a ...", 100000,
       [](int n) { return repeat("a ? ", n) + "a" + repeat(" : a", n); }},
      {"deep-arrow-bodies: a => a => a ...", 100000,
       [](int n) { return repeat("a => ", n) + "a"; }},
      {"deep-types: type T = A<A<A<...", 50000,
       [](int n) { return "type T = " + repeat("A<", n) + "B" + repeat(">", n) + ";"; }},
      {"deep-functions: function f() { function f() { ...", 50000,
       [](int n) { return repeat("function f() { ", n) + repeat("}", n); }},
      {"long-else-if: if (a) {} else if (a) {} ...", 100000,
       [](int n) { return repeat("if (a) {} else ", n) + "{}"; }},
      {"long-binary-chain: a + a + a ...", 200000, [](int n) { return repeat("a + ", n) + "a;"; }},
      {"long-member-chain: a.b.b.b ...", 200000, [](int n) { return "a" + repeat(".b", n) + ";"; }},
  };
  return f;
}

double parse_ms(const std::string& text, bool& fatal) {
  quern::SourceMap map;
  auto file = map.new_source_file(quern::FileName::anonymous(), std::string_view(text));
  auto t0 = std::chrono::steady_clock::now();
  {
    quern::Arena arena;
    fatal = quern::parse_file(arena, *file).fatal != nullptr;
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const char* filter = argc > 1 ? argv[1] : "";
  std::printf("%-72s %8s %10s %8s %s\n", "family", "n", "ms", "ratio", "outcome");
  for (const Family& f : families()) {
    if (std::strstr(f.name, filter) == nullptr) continue;
    double prev = 0;
    for (int k = 0; k < 4; k++) {
      int n = f.base << k;
      std::string text = f.make(n);
      bool fatal = false;
      double best = 1e300;
      for (int r = 0; r < 3 && (r == 0 || best < 500); r++) best = std::min(best, parse_ms(text, fatal));
      char ratio[16] = "";
      if (prev > 0) std::snprintf(ratio, sizeof ratio, "%.2f", best / prev);
      std::printf("%-72s %8d %10.2f %8s %s\n", k == 0 ? f.name : "", n, best, ratio,
                  fatal ? "fatal" : "parsed");
      std::fflush(stdout);
      prev = best;
      if (best > 2000) break;
    }
  }
  return 0;
}
