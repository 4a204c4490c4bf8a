// quern-dump ast FILE and quern-dump errors FILE: what the parser makes of a file.

#include "parse_output.h"

#include <cstdio>

#include "ast/ops.h"
#include "check/check.h"
#include "common/arena.h"
#include "dump.h"
#include "parser/parse.h"

namespace quern::dump {

std::string format_ast(const ParseOutput& out) {
  std::string s;
  // A null fatal is what selects the program, so out.program is rendered only when no fatal error
  // is set.
  if (out.fatal != nullptr) {
    s = "fatal: ";
    error_debug_fmt(*out.fatal, s);
  } else {
    debug_fmt(out.program, s);
  }
  s += '\n';
  return s;
}

std::string format_errors(const ParseOutput& out) {
  std::string s;
  if (out.fatal != nullptr) {
    s = "fatal: ";
    error_debug_fmt(*out.fatal, s);
    s += '\n';
  } else {
    s = "ok\n";
  }
  // This runs after a fatal error too; with nothing recorded, the output is just the first line.
  for (const Error* e : out.errors) {
    error_debug_fmt(*e, s);
    s += '\n';
  }
  return s;
}

namespace {
int print(const std::string& s) {
  // Writing by length keeps any NUL byte in the text. The 0 becomes the exit status, even for a
  // fatal parse.
  std::fwrite(s.data(), 1, s.size(), stdout);
  return 0;
}
}  // namespace

int ast_command(const Input& input) {
  // The arena outlives the temporary ParseOutput, which is turned into an owned string before the
  // arena is destroyed.
  Arena arena;
  return print(format_ast(parse_file(arena, *input.file)));
}

int errors_command(const Input& input) {
  Arena arena;
  return print(format_errors(parse_file(arena, *input.file)));
}

int check_command(const Input& input) {
  return print(parse_and_check(input.file->src) ? "true\n" : "false\n");
}

}  // namespace quern::dump
