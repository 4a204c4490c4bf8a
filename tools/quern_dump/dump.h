#pragma once

#include <memory>
#include <string>

#include "common/source_map.h"
#include "lexer/token.h"

namespace quern::dump {

/// The file a subcommand works on, read and decoded as the add-on decodes a Buffer.
struct Input {
  std::string path;
  std::shared_ptr<SourceMap> map;
  std::shared_ptr<SourceFile> file;
};

/// `quern-dump source FILE`: the file's position range and length after decoding.
int source_command(const Input& input);

/// `quern-dump tokens FILE`: one token per line: the kind's name, the span, " nl" when a line
/// break came before it, and the value's debug rendering when the kind carries one.
int tokens_command(const Input& input);

/// `quern-dump ast FILE`: the rendering of the parsed Program on one line, or the fatal error.
int ast_command(const Input& input);

/// `quern-dump errors FILE`: "ok" or the fatal error, then the recorded errors, one per line.
int errors_command(const Input& input);

/// `quern-dump check FILE`: "true" or "false", as the check driver answers.
int check_command(const Input& input);

/// One line of `tokens` (without the newline).
std::string format_token(const Token& token, const TokenValue& value);

}  // namespace quern::dump
