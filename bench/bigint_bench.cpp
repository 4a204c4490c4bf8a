// Decimal rendering of BigInt literals, from a few limbs up to a literal of one megabyte.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "common/bigint.h"

namespace {

// Times write_decimal on digit strings built once, before the timed loop, from the radix and
// length of each case. The generator is seeded from those two numbers, so repeated runs render the
// same value. The first digit is forced to 1, as a leading zero would shorten the value; the
// length must therefore be at least 1.
std::string random_digits(size_t len, unsigned radix) {
  std::mt19937_64 rng(len * 31 + radix);
  std::string s(len, '0');
  for (char& c : s) c = "0123456789abcdef"[rng() % radix];
  s[0] = '1';
  return s;
}

// Argument 0: the number of digits; the radix is the benchmark's.
void render(benchmark::State& state, unsigned radix) {
  std::string digits = random_digits(static_cast<size_t>(state.range(0)), radix);
  quern::BigIntValue v{digits.data(), static_cast<uint32_t>(digits.size()),
                       static_cast<uint8_t>(radix), false};
  size_t out_size = 0;
  for (auto _ : state) {
    std::string out;
    v.write_decimal(out);
    out_size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // Counts input digits, one byte each, so equal rates don't mean equal values: 1 << 20 digits
  // hold about 4 Mbit in hex but 1 Mbit in binary.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * digits.size()));
  state.counters["decimal_digits"] = static_cast<double>(out_size);
}

void BM_Hex(benchmark::State& state) { render(state, 16); }
void BM_Octal(benchmark::State& state) { render(state, 8); }
void BM_Binary(benchmark::State& state) { render(state, 2); }
void BM_Decimal(benchmark::State& state) { render(state, 10); }

BENCHMARK(BM_Hex)->RangeMultiplier(8)->Range(16, 1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Octal)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binary)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decimal)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
