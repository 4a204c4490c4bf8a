// Input decoding and atom interning: the work done before and beside the lexer.
#include <benchmark/benchmark.h>

#include <string>

#include "common/arena.h"
#include "common/atom.h"
#include "common/utf8.h"

namespace {

// Measures UTF-8 decoding of valid and of damaged text, and interning of repeated words. Inputs
// are built before the timed loops, while the output text, arena and atom table are made anew in
// each iteration, so no pass profits from the one before.
std::string sample_text(bool with_invalid) {
  std::string s;
  while (s.size() < (4 << 20)) {
    s += "const element = <div className=\"caf\xC3\xA9\">{items.map((x) => x * 2)}</div>;\n";
    // FF can't occur in UTF-8, and C3 needs a continuation byte but meets the next line's "c" or
    // the end of the text.
    if (with_invalid) s += "\xFF\xC3";
  }
  return s;
}

void BM_DecodeValid(benchmark::State& state) {
  std::string s = sample_text(false);
  for (auto _ : state) {
    quern::PaddedText out;
    quern::decode_utf8_lossy(reinterpret_cast<const uint8_t*>(s.data()), s.size(), out, SIZE_MAX);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_DecodeValid);

void BM_DecodeInvalid(benchmark::State& state) {
  std::string s = sample_text(true);
  for (auto _ : state) {
    quern::PaddedText out;
    quern::decode_utf8_lossy(reinterpret_cast<const uint8_t*>(s.data()), s.size(), out, SIZE_MAX);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_DecodeInvalid);

void BM_InternLongWords(benchmark::State& state) {
  std::vector<std::string> words;
  // 4096 words but 1024 distinct ones: the first 1024 calls add atoms, the other 3072 find them.
  for (int i = 0; i < 4096; i++) words.push_back("identifier_" + std::to_string(i % 1024));
  for (auto _ : state) {
    quern::Arena arena;
    quern::AtomTable table(arena);
    for (const std::string& w : words) benchmark::DoNotOptimize(table.intern(w));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
}
BENCHMARK(BM_InternLongWords);

}  // namespace
