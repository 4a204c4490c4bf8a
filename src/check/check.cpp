#include "check/check.h"

#include <memory>

#include "common/arena.h"
#include "common/source_map.h"
#include "parser/parse.h"

namespace quern {

bool parse_and_check(std::string_view text) { return parse_and_check(PaddedText(text)); }

bool parse_and_check(PaddedText text) {
  auto map = std::make_shared<SourceMap>();
  std::shared_ptr<SourceFile> file = map->new_source_file(FileName::anonymous(), std::move(text));
  if (!file) return false;  // 4 GiB or more: positions are 32-bit
  Arena arena;
  ParseOutput out = parse_file(arena, *file);
  // Recoverable errors never change the answer; a fatal one makes it false.
  if (out.fatal != nullptr) return false;
  CheckVisitor v;
  walk_program(v, out.program);
  return v.found;
}

}  // namespace quern
