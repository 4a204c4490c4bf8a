// quern-batch: parses many files in one process, for the corpus comparisons.
//
//   quern-batch [--check] < LIST
//
// LIST holds one path per line. For each file one line is printed: the path, a tab, and "ok" or
// "fatal" followed by a tab and the rendering of the fatal error; with --check, a tab and the
// check's answer ("true" or "false") follow.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "check/check.h"
#include "common/arena.h"
#include "common/source_map.h"
#include "common/utf8.h"
#include "parser/parse.h"

int main(int argc, char** argv) {
  using namespace quern;
  bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
  std::string line;
  std::string out;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    std::ifstream in(line, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PaddedText text;
    decode_utf8_lossy(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text,
                      UINT32_MAX - 2);
    std::string_view view = text.view();
    auto map = std::make_shared<SourceMap>();
    auto file = map->new_source_file(FileName::anonymous(), PaddedText(view));
    out = line;
    {
      Arena arena;
      ParseOutput parsed = parse_file(arena, *file);
      if (parsed.fatal != nullptr) {
        out += "\tfatal\t";
        out += render_error(*parsed.fatal);
      } else {
        out += "\tok";
      }
    }
    if (check) out += parse_and_check(view) ? "\ttrue" : "\tfalse";
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return 0;
}
