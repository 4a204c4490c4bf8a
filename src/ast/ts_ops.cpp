// Operations on the TypeScript node families.
#include "ast/ts_ops.h"

#include "ast/node_ops.h"

namespace quern {

// The union getter already answers with the inner record for the two variants that hold a union
// (`TsFnOrConstructorType`, `TsUnionOrIntersectionType`): it never looks at a payload's children.
Span ts_type_span(const TsType& type) { return span_of(type); }

void ts_type_operator_op_debug_fmt(TsTypeOperatorOp op, std::string& out) {
  out += '"';
  out += enum_text(op);
  out += '"';
}

}  // namespace quern
