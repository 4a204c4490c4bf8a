// Fuzz target: bytes as the add-on receives them in a Buffer, through the parse and renderings
// that quern-dump prints (the renderings walk every node and error), then through the check as
// the add-on calls it (whose walk stops at its first answer).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "check/check.h"
#include "common/arena.h"
#include "common/source_map.h"
#include "common/utf8.h"
#include "parser/parse.h"
#include "quern_dump/parse_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quern;
  // The add-on's decoding: invalid UTF-8 becomes U+FFFD; the source file drops a byte-order mark.
  PaddedText text;
  if (!decode_utf8_lossy(data, size, text, UINT32_MAX - 2)) return 0;
  PaddedText copy(text.view());

  auto map = std::make_shared<SourceMap>();
  std::shared_ptr<SourceFile> file = map->new_source_file(FileName::anonymous(), std::move(copy));
  if (!file) return 0;
  Arena arena;
  ParseOutput out = parse_file(arena, *file);
  // Real files stay under 16 arena bytes per input byte, rolled-back attempts may multiply that
  // by their budget; far more is work repeated without bound, found here before the process
  // runs out of memory.
  size_t bound = (size_t{1} << 20) + 4096 * size;
  if (arena.bytes_reserved() > bound) {
    std::fprintf(stderr, "check_fuzz: the parse holds %zu arena bytes for %zu input bytes\n",
                 arena.bytes_reserved(), size);
    __builtin_trap();
  }
  std::string rendered = dump::format_ast(out);
  rendered += dump::format_errors(out);

  (void)parse_and_check(std::move(text));
  return 0;
}
