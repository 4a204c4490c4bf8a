// quern-dump: prints what each layer makes of one file.
//
//   quern-dump source FILE   the file's positions after decoding ("start..end length")
//   quern-dump tokens FILE   one token per line: kind, span, " nl" after a line break, value
//   quern-dump ast FILE      the parsed Program's rendering on one line, or "fatal: " and the error
//   quern-dump errors FILE   "ok" or "fatal: " and the error, then each recorded error
//   quern-dump check FILE    "true" or "false", the check's answer
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "common/utf8.h"
#include "dump.h"

namespace quern::dump {

int source_command(const Input& input) {
  const SourceFile& f = *input.file;
  std::printf("%u..%u %zu\n", f.start_pos, f.end_pos, f.src.size());
  return 0;
}

namespace {

struct Command {
  const char* name;
  int (*run)(const Input&);
  const char* help;
};

constexpr Command kCommands[] = {
    {"source", source_command, "the file's position range and length after decoding"},
    {"tokens", tokens_command, "the tokens of the ordinary lexer, one per line"},
    {"ast", ast_command, "the parsed program's rendering on one line, or the fatal error"},
    {"errors", errors_command, "ok or the fatal error, then each recorded error"},
    {"check", check_command, "true or false: whether the file needs the React Compiler"},
};

int usage() {
  std::fprintf(stderr, "usage: quern-dump COMMAND FILE\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  %-8s %s\n", c.name, c.help);
  return 2;
}

}  // namespace
}  // namespace quern::dump

int main(int argc, char** argv) {
  using namespace quern;
  if (argc != 3) return dump::usage();
  const dump::Command* cmd = nullptr;
  for (const dump::Command& c : dump::kCommands) {
    if (std::strcmp(c.name, argv[1]) == 0) cmd = &c;
  }
  if (cmd == nullptr) return dump::usage();

  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "quern-dump: cannot read %s\n", argv[2]);
    return 1;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PaddedText text;
  if (!decode_utf8_lossy(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text,
                         UINT32_MAX - 2)) {
    std::printf("fatal: input too large\n");
    return 0;
  }
  dump::Input input;
  input.path = argv[2];
  input.map = std::make_shared<SourceMap>();
  input.file = input.map->new_source_file(FileName::anonymous(), std::move(text));
  if (!input.file) {
    std::printf("fatal: input too large\n");
    return 0;
  }
  return cmd->run(input);
}
