/*
 * Runs a single-use Parser over one file and gathers its outcome into a ParseOutput.
 */
#include "parser/parse.h"

#include "parser/parser.h"

namespace quern {

ParseOutput parse_file(Arena& arena, const SourceFile& file, SyntaxOptions options) {
  ParseOutput out;
  Parser p(arena, file, options, TargetVersion::EsLatest);
  Result<Program> r = p.parse_program();
  if (r.ok()) {
    out.program = r.value();
  } else {
    out.fatal = r.error();
  }
  // Reached after a fatal error too, so errors recorded before it are kept.
  out.errors = std::move(p.lexer.errors.errors);
  out.hints = p.hints;
  return out;
}

}  // namespace quern
