#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/hash.h"
#include "common/span.h"
#include "common/utf8.h"

namespace quern {

/// The name of a source text. Only `FsPath` and `Anonymous` are ever built; the other variants
/// keep the numbering that enters the name hash.
struct FileName {
  enum class Kind : uint8_t {
    FsPath = 0,
    Real = 1,
    QuoteExpansion = 2,
    Anonymous = 3,
    MacroExpansion = 4,
    ProcMacroSourceCode = 5,
    Url = 6,
    Internal = 7,
    Custom = 8,
  };
  Kind kind = Kind::Anonymous;
  std::string text;  // the path of FsPath, the text of the text-carrying variants

  static std::shared_ptr<const FileName> anonymous();
  static std::shared_ptr<const FileName> fs_path(std::string path);
};

/// Reads files by name for a source map. The system never calls it; it exists so that a map can
/// be given other sources than memory.
struct FileLoader {
  enum class ReadStatus : uint8_t { Ok, InvalidData, OsError };
  struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::string text;     // the file's text when Ok
    std::string message;  // "Failed to convert bytes to UTF-8", or the system's error text
    int os_error = 0;
  };

  bool (*file_exists)(std::string_view path);
  std::optional<std::string> (*absolute_path)(std::string_view path);
  ReadResult (*read_file)(std::string_view path);
};

/// The loader over the local file system.
extern const FileLoader kDiskFileLoader;

/// Joins two paths: an absolute second part replaces the first, otherwise they are joined with
/// one "/".
std::string join_paths(std::string_view base, std::string_view rest);

/// One source text registered in a map, occupying positions [start_pos, end_pos).
struct SourceFile {
  std::string_view src;  // valid UTF-8, followed by PaddedText::kPadding zero bytes
  Hash128 name_hash;
  std::shared_ptr<const FileName> name;
  std::shared_ptr<const FileName> unmapped_name;
  SourcePos start_pos = 0;
  SourcePos end_pos = 0;
  bool name_was_remapped = false;

  /// The text this file views; the view starts after a byte-order mark that was dropped.
  PaddedText storage;

  /// SipHash-2-4 (128-bit, keys 0) of the text. Nothing on the check's path reads it, so it is
  /// computed on first use rather than for every file (it would cost a third of lexing).
  Hash128 src_hash() const {
    if (!src_hash_) src_hash_ = siphash128(src);
    return *src_hash_;
  }

 private:
  mutable std::optional<Hash128> src_hash_;
};

/// The registry of source texts of one check call, with their positions and names.
class SourceMap {
 public:
  SourceMap();
  /// A map whose first file starts at `first_pos` instead of 1 (for tests of the position limit).
  explicit SourceMap(SourcePos first_pos);
  SourceMap(const SourceMap&) = delete;
  SourceMap& operator=(const SourceMap&) = delete;

  /// Adds a file holding `text` (valid UTF-8) and gives it the next range of positions. A leading
  /// byte-order mark is dropped. Returns nullptr when the text does not fit into the 32-bit
  /// position space that is left.
  std::shared_ptr<SourceFile> new_source_file(std::shared_ptr<const FileName> name,
                                              PaddedText text);
  std::shared_ptr<SourceFile> new_source_file(std::shared_ptr<const FileName> name,
                                              std::string_view text) {
    return new_source_file(std::move(name), PaddedText(text));
  }

  /// Maps file-system paths that start with `from` to `to` in later files.
  void add_path_mapping(std::string from, std::string to);

  const FileLoader& file_loader() const { return *file_loader_; }
  size_t file_count() const { return files_.size(); }
  SourcePos next_start_pos() const { return next_start_pos_.load(std::memory_order_relaxed); }

  /// The hash of a file name as it enters `name_hash` and the file ids.
  static Hash128 file_name_hash(const FileName& name);

 private:
  struct IdHash {
    size_t operator()(Hash128 h) const { return h.lo ^ (h.hi * 31); }
  };

  std::vector<std::pair<std::string, std::string>> path_mapping_;
  const FileLoader* file_loader_;
  std::vector<std::shared_ptr<SourceFile>> files_;
  std::unordered_map<Hash128, std::shared_ptr<SourceFile>, IdHash> file_ids_;
  bool files_in_use_ = false;  // the exclusive-use guard of files_ and file_ids_
  std::atomic<uint32_t> next_start_pos_{1};
};

}  // namespace quern
