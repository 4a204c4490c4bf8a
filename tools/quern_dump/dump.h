#pragma once

#include <memory>
#include <string>

#include "common/source_map.h"

namespace quern::dump {

/// The file a subcommand works on, read and decoded as the add-on decodes a Buffer.
struct Input {
  std::string path;
  std::shared_ptr<SourceMap> map;
  std::shared_ptr<SourceFile> file;
};

/// `quern-dump source FILE`: the file's position range and length after decoding.
int source_command(const Input& input);

}  // namespace quern::dump
