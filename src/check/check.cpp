#include "check/check.h"

#include <cstdint>
#include <memory>

#include "common/arena.h"
#include "common/assert.h"
#include "common/source_map.h"
#include "parser/parse.h"

namespace quern {

namespace {

// The anonymous name of every checked file, shared without a reference count: copies of the
// pointer cost nothing and no counter is written by every thread of the pool.
const std::shared_ptr<const FileName>& anonymous_name() {
  static const FileName name{FileName::Kind::Anonymous, {}};
  static const std::shared_ptr<const FileName> ptr(std::shared_ptr<const FileName>(), &name);
  return ptr;
}

const Hash128& anonymous_name_hash() {
  static const Hash128 hash = SourceMap::file_name_hash(*anonymous_name());
  return hash;
}

}  // namespace

bool parse_and_check(std::string_view text) { return parse_and_check(PaddedText(text)); }

bool parse_and_check(const PaddedText& text) {
  // The one file of a fresh source map, made in place: a map of its own (with its shared
  // pointers, hash tables and name hashes) costs more than the whole parse of a small file.
  // It is what such a map gives its first file: the text without a leading byte-order mark at
  // positions 1 to 1 + its length, refused when that does not fit into 32-bit positions. The
  // file views the caller's padded text rather than owning it.
  SourceFile file;
  std::string_view src = text.view();
  if (src.size() > 2 && src.substr(0, 3) == "\xEF\xBB\xBF") src.remove_prefix(3);
  constexpr SourcePos kStart = 1;
  if (src.size() >= UINT32_MAX || uint64_t(kStart) + src.size() + 1 > UINT32_MAX) return false;
  file.src = src;
  file.start_pos = kStart;
  file.end_pos = kStart + static_cast<uint32_t>(src.size());
  file.name = anonymous_name();
  file.unmapped_name = anonymous_name();
  file.name_hash = anonymous_name_hash();

  Arena arena;
  ParseOutput out = parse_file(arena, file);
  // Recoverable errors never change the answer; a fatal one makes it false.
  if (out.fatal != nullptr) return false;
  // The walk answers true only at a JSX element or fragment, or at a call of an identifier
  // whose name begins with "use": a parse that built neither needs no walk. Debug and fuzz builds
  // walk anyway and check that the walk agrees.
  bool may_find = out.hints.jsx || out.hints.use_call;
#if defined(NDEBUG) && !defined(QUERN_VERIFY_HINTS)
  if (!may_find) return false;
#endif
  CheckVisitor v;
  walk_program(v, out.program);
  QN_ASSERT(may_find || !v.found, "the walk found what the parse did not see");
  return v.found;
}

}  // namespace quern
