// Fixture files: every source file under tests/fixtures/parser/ is parsed as the check parses
// it, and what quern-dump ast and quern-dump errors print for it must equal the file beside it
// with ".out" appended. UPDATE=1 rewrites the expected files instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/arena.h"
#include "common/source_map.h"
#include "common/utf8.h"
#include "parser/parse.h"
#include "quern_dump/parse_output.h"

namespace quern {
namespace {

namespace fs = std::filesystem;

// Fixture names are collected by walking the fixture directory, and each name becomes one
// parameterised test. That test reads the source as raw bytes, decodes and parses it, joins the
// tree dump and the error dump into one string, and compares it with the stored text. The root
// comes from QUERN_SOURCE_DIR, or the working directory when that is unset. It is looked up again
// inside each test, so the variable must not change between registration and the run.
fs::path fixture_root() {
  const char* src = std::getenv("QUERN_SOURCE_DIR");
  return fs::path(src ? src : ".") / "tests" / "fixtures" / "parser";
}

// extension() returns the last suffix with its dot, so "a.ts.out" yields ".out" and an expected
// file is not itself taken for a fixture.
bool is_source(const fs::path& p) {
  static const char* kExts[] = {".js", ".jsx", ".ts", ".tsx", ".mjs", ".cjs", ".mts", ".cts"};
  std::string ext = p.extension().string();
  return std::any_of(std::begin(kExts), std::end(kExts), [&](const char* e) { return ext == e; });
}

std::vector<std::string> fixture_files() {
  std::vector<std::string> out;
  fs::path root = fixture_root();
  // recursive_directory_iterator throws on a missing directory, so a missing root yields an empty
  // list instead.
  if (!fs::exists(root)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && is_source(entry.path())) {
      out.push_back(fs::relative(entry.path(), root).string());
    }
  }
  // Directory iteration order is unspecified, and sorting keeps the test order the same on every
  // machine.
  std::sort(out.begin(), out.end());
  return out;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Decoded as the add-on decodes a Buffer (lossy UTF-8, byte-order mark dropped).
std::string dump_of(const std::string& bytes) {
  PaddedText text;
  if (!decode_utf8_lossy(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text,
                         UINT32_MAX - 2)) {
    return "fatal: input too large\n";
  }
  auto map = std::make_shared<SourceMap>();
  auto file = map->new_source_file(FileName::anonymous(), std::move(text));
  // The dumps are built into an owning std::string before the arena and the source map go away.
  Arena arena;
  ParseOutput out = parse_file(arena, *file);
  return dump::format_ast(out) + dump::format_errors(out);
}

class Fixture : public ::testing::TestWithParam<std::string> {};

TEST_P(Fixture, MatchesExpectedOutput) {
  fs::path input = fixture_root() / GetParam();
  fs::path expected_path = input;
  // += appends to the file name without a separator, so "a.js" and "a.ts" keep separate expected
  // files, "a.js.out" and "a.ts.out".
  expected_path += ".out";
  std::string actual = dump_of(read_file(input));
  const char* update = std::getenv("UPDATE");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(expected_path, std::ios::binary) << actual;
    return;
  }
  // This must stop the test, because read_file on a missing file would just return an empty
  // string.
  ASSERT_TRUE(fs::exists(expected_path)) << expected_path << " is missing (run with UPDATE=1)";
  EXPECT_EQ(read_file(expected_path), actual) << "fixture " << GetParam();
}

// gtest accepts only letters, digits and underscores here, and names must be unique, so "x/a-b.ts"
// becomes "x_a_b_ts" and no two fixture paths may differ in punctuation alone.
std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string s = info.param;
  for (char& c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return s;
}

INSTANTIATE_TEST_SUITE_P(Parser, Fixture, ::testing::ValuesIn(fixture_files()), test_name);
// Without this, gtest reports a failure when the fixture list is empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Fixture);

}  // namespace
}  // namespace quern
