#pragma once

#include <string_view>

#include "ast/ast.h"
#include "common/utf8.h"

namespace quern {

/// Whether `text` (valid UTF-8; a leading byte-order mark is dropped) needs the React Compiler:
/// parses it as TypeScript with JSX and walks the program. Every syntax error is swallowed; a
/// fatal one answers false.
bool parse_and_check(std::string_view text);
/// The same over a text already decoded into padded storage, which the parse reads in place (no
/// further copy). The caller keeps it and frees it: the asynchronous task frees it on the thread
/// that allocated it, so the worker threads never free into the JavaScript thread's allocator.
bool parse_and_check(const PaddedText& text);

/// The name test of components and hooks: at least three bytes beginning with "use", or a first
/// character "A" to "Z".
bool is_component_or_hook_name(Atom name);

/// The walk's state: the answer so far, and whether the code being walked belongs to a
/// component or hook.
struct CheckVisitor {
  bool found = false;
  bool in_component = false;
};

/// Walks a statement, a module declaration or a whole program; no work once `found` is set.
void walk_stmt(CheckVisitor& v, const Stmt& stmt);
void walk_module_decl(CheckVisitor& v, const ModuleDecl& decl);
void walk_program(CheckVisitor& v, const Program& program);

}  // namespace quern
