// The ECMAScript parser conformance files (test262-parser-tests), parsed as the check parses:
// every file of pass/ must parse without a fatal error, except the ones listed in
// known-fatal.txt with the rule that makes them fatal when TypeScript and JSX are on; the files
// of fail/ and early/ must only end, whatever their outcome.
//
// usage: conformance DIR [KNOWN]   (DIR holds pass/, fail/ and early/)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/arena.h"
#include "common/source_map.h"
#include "common/utf8.h"
#include "parser/parse.h"

namespace fs = std::filesystem;
using namespace quern;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> files_of(const fs::path& dir) {
  std::vector<fs::path> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().extension() == ".js") out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct Outcome {
  bool fatal = false;
  size_t errors = 0;
  std::string message;
};

Outcome parse(const fs::path& p) {
  std::string bytes = read_file(p);
  PaddedText text;
  decode_utf8_lossy(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text,
                    UINT32_MAX - 2);
  auto map = std::make_shared<SourceMap>();
  auto file = map->new_source_file(FileName::anonymous(), std::move(text));
  Arena arena;
  ParseOutput out = parse_file(arena, *file);
  Outcome o;
  o.fatal = out.fatal != nullptr;
  o.errors = out.errors.size();
  if (o.fatal) o.message = render_error(*out.fatal);
  return o;
}

// "name  reason" per line; '#' starts a comment.
std::map<std::string, std::string> read_known(const fs::path& p) {
  std::map<std::string, std::string> known;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t sp = line.find_first_of(" \t");
    known[line.substr(0, sp)] = sp == std::string::npos ? "" : line.substr(sp + 1);
  }
  return known;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: conformance DIR [KNOWN]\n");
    return 2;
  }
  fs::path dir = argv[1];
  std::map<std::string, std::string> known;
  if (argc > 2) known = read_known(argv[2]);
  if (!fs::exists(dir / "pass")) {
    std::fprintf(stderr, "conformance: %s has no pass/ directory (run scripts/fetch-test-data)\n",
                 dir.c_str());
    return 77;  // skipped
  }

  int unexpected = 0;
  size_t pass_ok = 0, pass_known = 0;
  std::set<std::string> seen_known;
  for (const fs::path& p : files_of(dir / "pass")) {
    std::string name = p.filename().string();
    Outcome o = parse(p);
    if (!o.fatal) {
      pass_ok++;
      if (known.count(name)) std::printf("now parses (drop it from the list): %s\n", name.c_str());
      continue;
    }
    if (known.count(name)) {
      pass_known++;
      seen_known.insert(name);
      continue;
    }
    unexpected++;
    std::printf("FATAL pass/%s: %s\n", name.c_str(), o.message.c_str());
  }
  size_t counts[2][3] = {};  // fail, early: fatal, recorded errors, accepted
  const char* kinds[2] = {"fail", "early"};
  for (int k = 0; k < 2; k++) {
    for (const fs::path& p : files_of(dir / kinds[k])) {
      Outcome o = parse(p);
      counts[k][o.fatal ? 0 : o.errors ? 1 : 2]++;
    }
  }
  std::printf("pass: %zu parse, %zu fatal as listed, %d fatal unexpectedly\n", pass_ok,
              pass_known, unexpected);
  for (int k = 0; k < 2; k++) {
    std::printf("%s: %zu fatal, %zu with recorded errors, %zu accepted\n", kinds[k], counts[k][0],
                counts[k][1], counts[k][2]);
  }
  return unexpected == 0 ? 0 : 1;
}
