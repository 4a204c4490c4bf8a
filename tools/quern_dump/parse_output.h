#pragma once

#include <string>

#include "parser/parse.h"

namespace quern::dump {

/// The output of `quern-dump ast`: the rendering of the Program on one line, or "fatal: " and
/// the rendering of the fatal Error.
std::string format_ast(const ParseOutput& out);

/// The output of `quern-dump errors`: "ok" or "fatal: " and the fatal Error, then one line per
/// recorded recoverable error, in order.
std::string format_errors(const ParseOutput& out);

}  // namespace quern::dump
