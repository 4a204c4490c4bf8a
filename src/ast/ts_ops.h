#pragma once

// Operations on the TypeScript node families (types, declarations and type members, and the
// TypeScript module items): the span of a type, the quoted text of a type operator, and the named
// debug renderings of the TypeScript roots. Deep copy is the generic one of ast/ops.h.

#include <string>

#include "ast/ast.h"
#include "ast/ops.h"

namespace quern {

/// The span of a type: its payload's `span`; for a function, constructor, union or intersection
/// type, the `span` of the record inside the inner union (never that of a part, such as a
/// function type's return type). `type` must hold a payload.
Span ts_type_span(const TsType& type);

/// Appends "keyof", "unique" or "readonly" between double quotes.
void ts_type_operator_op_debug_fmt(TsTypeOperatorOp op, std::string& out);

/// The debug rendering of a type: its variant name, then its payload in parentheses.
inline std::string render_ts_type_debug(const TsType& type) { return render_debug(type); }

/// The debug rendering of a possibly qualified name (`A` or `A.B.C`).
inline std::string render_ts_entity_name_debug(const TsEntityName& name) {
  return render_debug(name);
}

}  // namespace quern
