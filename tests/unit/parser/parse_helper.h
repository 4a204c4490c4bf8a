#pragma once

// Parsing a text for tests: builds the source map, the file and the parser, and renders what
// quern-dump ast and quern-dump errors print for it.

#include <memory>
#include <string>
#include <string_view>

#include "common/arena.h"
#include "common/source_map.h"
#include "parser/parse.h"
#include "parser/parser.h"
#include "quern_dump/parse_output.h"

namespace quern::testing {

/// A parser over `text` (its first token read), for driving single productions.
class TestParser {
 public:
  explicit TestParser(std::string_view text, SyntaxOptions options = syntax::kCheckOptions)
      : map_(std::make_shared<SourceMap>()),
        file_(map_->new_source_file(FileName::anonymous(), text)),
        parser_(std::make_unique<Parser>(arena_, *file_, options)) {}

  Parser& p() { return *parser_; }
  Parser* operator->() { return parser_.get(); }
  /// The absolute position of an offset into the text (the file starts at 1).
  SourcePos at(uint32_t offset) const { return file_->start_pos + offset; }
  Arena& arena() { return arena_; }

 private:
  Arena arena_;
  std::shared_ptr<SourceMap> map_;
  std::shared_ptr<SourceFile> file_;
  std::unique_ptr<Parser> parser_;
};

/// What `quern-dump ast` prints for `text`, without the final newline.
inline std::string parse_ast(std::string_view text) {
  auto map = std::make_shared<SourceMap>();
  auto file = map->new_source_file(FileName::anonymous(), text);
  Arena arena;
  std::string s = dump::format_ast(parse_file(arena, *file));
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

/// What `quern-dump errors` prints for `text`, without the final newline.
inline std::string parse_errors(std::string_view text) {
  auto map = std::make_shared<SourceMap>();
  auto file = map->new_source_file(FileName::anonymous(), text);
  Arena arena;
  std::string s = dump::format_errors(parse_file(arena, *file));
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

}  // namespace quern::testing
