// The whole parse beside the lexer alone, on the same texts: the real files of bench/data and
// the corpus per kind of file (bench/fetch-data writes the lists). Throughput in bytes per second.
// Check/ runs what the add-on runs per call (parse_and_check: the copy into padded storage, the
// parse and the walk), so Check/ beside Parse/ shows the walk's share; Tiny is one 60-byte
// component, whose time per iteration is the fixed cost of a call without Node-API.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "check/check.h"
#include "common/arena.h"
#include "common/source_map.h"
#include "lexer/lexer.h"
#include "parser/parse.h"

namespace {

std::string data_dir() {
  if (const char* dir = std::getenv("QUERN_BENCH_DATA")) return dir;
  return QUERN_BENCH_DATA_DIR;
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr const char* kTinyComponent =
    "export function A() { return <div className=\"x\">hi</div>; }\n";

// The texts of one input: a data file, every file of a corpus list, or the tiny component.
std::vector<std::string> texts_of(const std::string& name) {
  std::vector<std::string> out;
  if (name == "tiny") {
    out.emplace_back(kTinyComponent);
  } else if (name.size() > 5 && name.compare(name.size() - 5, 5, ".list") == 0) {
    std::ifstream list(data_dir() + "/corpus/" + name);
    for (std::string line; std::getline(list, line);) {
      if (auto t = read_file(line)) out.push_back(std::move(*t));
    }
  } else if (auto t = read_file(data_dir() + "/" + name)) {
    out.push_back(std::move(*t));
  }
  return out;
}

bool parse_one(const std::string& text) {
  quern::SourceMap map;
  auto file = map.new_source_file(quern::FileName::anonymous(), std::string_view(text));
  quern::Arena arena;
  return quern::parse_file(arena, *file).fatal == nullptr;
}

int64_t lex_one(const std::string& text) {
  quern::SourceMap map;
  auto file = map.new_source_file(quern::FileName::anonymous(), std::string_view(text));
  quern::Arena arena;
  quern::Lexer lexer(arena, *file, quern::syntax::kCheckOptions);
  int64_t n = 0;
  while (lexer.next_token()) n++;
  return n;
}

enum class Mode { Lex, Parse, Check };

void run(benchmark::State& state, const std::string& name, Mode mode) {
  static std::vector<std::pair<std::string, std::vector<std::string>>> cache;
  const std::vector<std::string>* texts = nullptr;
  for (auto& [n, t] : cache) {
    if (n == name) texts = &t;
  }
  if (texts == nullptr) texts = &cache.emplace_back(name, texts_of(name)).second;
  if (texts->empty()) {
    state.SkipWithError("no input: run bench/fetch-data");
    return;
  }
  int64_t bytes = 0, fatal = 0, found = 0;
  for (const std::string& t : *texts) bytes += static_cast<int64_t>(t.size());
  for (auto _ : state) {
    fatal = found = 0;
    for (const std::string& t : *texts) {
      switch (mode) {
        case Mode::Lex:
          benchmark::DoNotOptimize(lex_one(t));
          break;
        case Mode::Parse:
          fatal += !parse_one(t);
          break;
        case Mode::Check:
          found += quern::parse_and_check(std::string_view(t));
          break;
      }
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["files"] = static_cast<double>(texts->size());
  if (mode == Mode::Parse) state.counters["fatal"] = static_cast<double>(fatal);
  if (mode == Mode::Check) state.counters["true"] = static_cast<double>(found);
}

struct Input {
  const char* label;
  const char* name;
};
const Input kInputs[] = {
    {"ReactDomJs", "react-dom.development.js"}, {"ReactAriaTsx", "react-aria-components.tsx"},
    {"CorpusJs", "js.list"},   {"CorpusJsx", "jsx.list"}, {"CorpusTs", "ts.list"},
    {"CorpusTsx", "tsx.list"}, {"CorpusDts", "d.ts.list"},  {"Tiny", "tiny"},
};

[[maybe_unused]] const bool registered = [] {
  for (const Input& in : kInputs) {
    std::string name = in.name;
    benchmark::TimeUnit unit = name == "tiny" ? benchmark::kMicrosecond : benchmark::kMillisecond;
    benchmark::RegisterBenchmark((std::string("Parse/") + in.label).c_str(),
                                 [name](benchmark::State& s) { run(s, name, Mode::Parse); })
        ->Unit(unit);
    benchmark::RegisterBenchmark((std::string("Check/") + in.label).c_str(),
                                 [name](benchmark::State& s) { run(s, name, Mode::Check); })
        ->Unit(unit);
    benchmark::RegisterBenchmark((std::string("Lex/") + in.label).c_str(),
                                 [name](benchmark::State& s) { run(s, name, Mode::Lex); })
        ->Unit(unit);
  }
  return true;
}();

}  // namespace
