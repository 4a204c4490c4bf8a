// The lexer alone: real files from bench/data (fetched by bench/fetch-data) and generated texts,
// read token by token with next_token() until the end of input.
//
// Without a parser nothing asks for the context-dependent readings (regular expressions after
// "/", template continuations after "}", JSX text), so the plain loop reads those parts of the
// real files as ordinary tokens; the "errors" counter shows how many lexing-error tokens that
// made. The FollowingContext cases also ask for the first two, as a parser would, with a brace
// stack and the usual rule for "/"; JSX text is still read as code.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/arena.h"
#include "common/source_map.h"
#include "lexer/context.h"
#include "lexer/lexer.h"
#include "lexer/token.h"

namespace {

std::string data_dir() {
  if (const char* dir = std::getenv("QUERN_BENCH_DATA")) return dir;
  return QUERN_BENCH_DATA_DIR;
}

// The file's text, or none when it is not there.
std::optional<std::string> read_data_file(const std::string& name) {
  std::ifstream in(data_dir() + "/" + name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct LexCounts {
  int64_t tokens = 0;
  int64_t errors = 0;
};

// One whole run as the check would start it: a fresh source map, file, arena and lexer.
LexCounts lex_all(const std::string& text) {
  quern::SourceMap map;
  auto file = map.new_source_file(quern::FileName::anonymous(), std::string_view(text));
  quern::Arena arena;
  quern::Lexer lexer(arena, *file, quern::syntax::kCheckOptions);
  LexCounts counts;
  while (std::optional<quern::Token> token = lexer.next_token()) {
    counts.tokens++;
    counts.errors += token->kind == quern::TokenKind::LexingError;
  }
  return counts;
}

// Whether a "/" after a token of this kind starts a regular expression rather than dividing.
bool slash_starts_regex(quern::TokenKind prev) {
  using quern::TokenKind;
  switch (prev) {
    case TokenKind::RParen:
    case TokenKind::RBracket:
    case TokenKind::RBrace:
    case TokenKind::PlusPlus:
    case TokenKind::MinusMinus:
    case TokenKind::StrLit:
    case TokenKind::NumLit:
    case TokenKind::BigIntLit:
    case TokenKind::RegexLit:
    case TokenKind::NoSubstitutionTemplate:
    case TokenKind::TemplateTail:
    case TokenKind::ThisKw:
    case TokenKind::SuperKw:
    case TokenKind::NullKw:
    case TokenKind::TrueKw:
    case TokenKind::FalseKw:
      return false;
    default:
      // Other reserved words ("return /x/") start an operand; names and contextual words end one.
      return !(quern::is_word(prev) && !quern::is_reserved_word_kind(prev));
  }
}

// As lex_all, with the template continuation read at every "}" that closes a "${", and "/" or
// "/=" read again as a regular expression where an operand starts.
LexCounts lex_following_context(const std::string& text) {
  using quern::TokenKind;
  quern::SourceMap map;
  auto file = map.new_source_file(quern::FileName::anonymous(), std::string_view(text));
  quern::Arena arena;
  quern::Lexer lexer(arena, *file, quern::syntax::kCheckOptions);
  LexCounts counts;
  std::vector<bool> braces;  // open braces, innermost last; true for a "${"
  TokenKind prev = TokenKind::NoToken;
  while (std::optional<quern::Token> next = lexer.next_token()) {
    quern::Token token = *next;
    if ((token.kind == TokenKind::Slash || token.kind == TokenKind::SlashEq) &&
        slash_starts_regex(prev)) {
      lexer.request_regex_rescan(token.lo);
      token = *lexer.next_token();
      lexer.clear_regex_rescan();
    } else if (token.kind == TokenKind::RBrace && !braces.empty()) {
      bool closes_substitution = braces.back();
      braces.pop_back();
      if (closes_substitution) token = lexer.rescan_template_continuation(token.lo, false);
    } else if (token.kind == TokenKind::LBrace) {
      braces.push_back(false);
    }
    if (token.kind == TokenKind::TemplateHead || token.kind == TokenKind::TemplateMiddle) {
      braces.push_back(true);
    }
    counts.tokens++;
    counts.errors += token.kind == TokenKind::LexingError;
    prev = token.kind;
  }
  return counts;
}

using LexFn = LexCounts (*)(const std::string&);

void run(benchmark::State& state, const std::string& text, LexFn lex = lex_all) {
  LexCounts counts;
  for (auto _ : state) {
    counts = lex(text);
    benchmark::DoNotOptimize(counts);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["tokens"] = static_cast<double>(counts.tokens);
  state.counters["errors"] = static_cast<double>(counts.errors);
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(counts.tokens),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void run_data_file(benchmark::State& state, const char* name, LexFn lex = lex_all) {
  static std::string missing_message;
  std::optional<std::string> text = read_data_file(name);
  if (!text) {
    missing_message = "no " + data_dir() + "/" + name + ": run bench/fetch-data first";
    state.SkipWithError(missing_message.c_str());
    return;
  }
  run(state, *text, lex);
}

// react-dom 18.3.1, umd/react-dom.development.js: about 1 MB of plain JavaScript.
void BM_ReactDomJs(benchmark::State& state) { run_data_file(state, "react-dom.development.js"); }
BENCHMARK(BM_ReactDomJs)->Unit(benchmark::kMillisecond);

// react-aria-components 1.5.0, its src/**/*.tsx concatenated: about 400 KB of TSX.
void BM_ReactAriaTsx(benchmark::State& state) { run_data_file(state, "react-aria-components.tsx"); }
BENCHMARK(BM_ReactAriaTsx)->Unit(benchmark::kMillisecond);

void BM_ReactDomJs_FollowingContext(benchmark::State& state) {
  run_data_file(state, "react-dom.development.js", lex_following_context);
}
BENCHMARK(BM_ReactDomJs_FollowingContext)->Unit(benchmark::kMillisecond);

void BM_ReactAriaTsx_FollowingContext(benchmark::State& state) {
  run_data_file(state, "react-aria-components.tsx", lex_following_context);
}
BENCHMARK(BM_ReactAriaTsx_FollowingContext)->Unit(benchmark::kMillisecond);

constexpr size_t kGeneratedSize = 4 << 20;

// Distinct long identifiers, so that every word is new to the atom table; one in sixteen holds
// a non-ASCII letter.
std::string identifier_text() {
  std::string s;
  for (unsigned i = 0; s.size() < kGeneratedSize; i++) {
    std::string n = std::to_string(i);
    s += "const someRatherLongIdentifierName_" + n + " = anotherEvenLongerIdentifierForTheValue_" +
         n +
         (i % 16 == 0 ? "_donn\xC3\xA9"
                        "es"
                      : "") +
         " + third_identifier_in_the_line_" + n + ";\n";
  }
  return s;
}

// Strings with escapes, numbers in every notation and templates without substitutions.
std::string literal_text() {
  std::string s;
  for (unsigned i = 0; s.size() < kGeneratedSize; i++) {
    std::string n = std::to_string(i);
    s += "x = [\"a double-quoted string " + n + " with \\\"escapes\\\"\\n and \\u00e9\", 'single " +
         n + "', " + n + ", 0x" + std::to_string(i % 9973) + "_FF, " + n + ".25e-10, 1_000_" + n +
         "n, 0b1010, .5, `a template without substitutions " + n + "\\n`, 'caf\xC3\xA9'];\n";
  }
  return s;
}

void BM_LongIdentifiers(benchmark::State& state) {
  static const std::string text = identifier_text();
  run(state, text);
}
BENCHMARK(BM_LongIdentifiers)->Unit(benchmark::kMillisecond);

void BM_StringsNumbersTemplates(benchmark::State& state) {
  static const std::string text = literal_text();
  run(state, text);
}
BENCHMARK(BM_StringsNumbersTemplates)->Unit(benchmark::kMillisecond);

}  // namespace
