#pragma once

#include <vector>

#include "ast/ast.h"
#include "common/arena.h"
#include "common/source_map.h"
#include "lexer/context.h"
#include "lexer/error.h"

namespace quern {

/// What the check's walk could answer true at, seen anywhere in the text a parse read, even in
/// an attempt it gave up.
struct ParseHints {
  /// A JSX element or fragment.
  bool jsx = false;
  /// A call whose callee is an identifier whose name begins with "use": `useX(...)`.
  bool use_call = false;
};

/// What one parse of a file gives: the program, or the fatal error that ended the parse; and
/// the recoverable errors recorded on the way, in order.
struct ParseOutput {
  Program program;
  Error* fatal = nullptr;
  std::vector<Error*> errors;
  ParseHints hints;
};

/// Parses `file` as the check does (TypeScript with JSX and the other fixed options, language
/// edition 12, module or script decided by the content). Everything lives in `arena`.
ParseOutput parse_file(Arena& arena, const SourceFile& file,
                       SyntaxOptions options = syntax::kCheckOptions);

}  // namespace quern
