// Inputs that once crashed, hung or tripped a sanitizer under the fuzzers (tests/fixtures/fuzz/,
// one README line each) go through the check as the add-on calls it, and through quern-dump's
// parse and renderings, which walk every node and error. Several failed only under the
// sanitizers, so the sanitizer build of this test counts as much as the normal one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ast/ops.h"
#include "check/check.h"
#include "common/arena.h"
#include "common/source_map.h"
#include "common/utf8.h"
#include "lexer/error.h"
#include "parser/parse.h"

namespace quern {
namespace {

namespace fs = std::filesystem;

fs::path fuzz_root() {
  const char* src = std::getenv("QUERN_SOURCE_DIR");
  return fs::path(src ? src : ".") / "tests" / "fixtures" / "fuzz";
}

std::vector<fs::path> fuzz_inputs() {
  std::vector<fs::path> out;
  if (!fs::exists(fuzz_root())) return out;
  for (const auto& entry : fs::directory_iterator(fuzz_root())) {
    if (entry.is_regular_file() && entry.path().filename() != "README.md") {
      out.push_back(entry.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Real files stay under 16 arena bytes per input byte beyond the first chunk; rolled-back
// attempts may multiply that by their budget. Work repeated exponentially (a replayed
// speculation once was) goes far past the bound long before it shows as time, and without a
// clock there is nothing to be flaky. The same bound as in fuzz/check_fuzz.cpp.
size_t arena_bound(size_t input_size) { return (size_t{1} << 20) + 4096 * input_size; }

// What the fuzz target check_fuzz does with one input.
void check_and_render(const std::string& bytes) {
  PaddedText text;
  ASSERT_TRUE(decode_utf8_lossy(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text,
                                UINT32_MAX - 2));
  PaddedText copy(text.view());

  auto map = std::make_shared<SourceMap>();
  std::shared_ptr<SourceFile> file = map->new_source_file(FileName::anonymous(), std::move(copy));
  ASSERT_NE(file, nullptr);
  Arena arena;
  ParseOutput out = parse_file(arena, *file);
  EXPECT_LE(arena.bytes_reserved(), arena_bound(bytes.size()));
  std::string rendered;
  if (out.fatal != nullptr) {
    error_debug_fmt(*out.fatal, rendered);
  } else {
    debug_fmt(out.program, rendered);
  }
  for (const Error* e : out.errors) error_debug_fmt(*e, rendered);
  EXPECT_FALSE(rendered.empty());

  (void)parse_and_check(std::move(text));
}

TEST(FuzzRegressions, EveryInputIsCheckedAndRendered) {
  for (const fs::path& p : fuzz_inputs()) {
    SCOPED_TRACE(p.filename().string());
    check_and_render(read_file(p));
  }
}

TEST(FuzzRegressions, EveryInputIsDescribed) {
  std::string readme = read_file(fuzz_root() / "README.md");
  for (const fs::path& p : fuzz_inputs()) {
    EXPECT_NE(readme.find(p.filename().string()), std::string::npos)
        << p.filename() << " has no line in tests/fixtures/fuzz/README.md";
  }
}

}  // namespace
}  // namespace quern
