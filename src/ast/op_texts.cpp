// The quoted source texts of the text enums, as the debug rendering writes them.
#include "ast/node_ops.h"

namespace quern {

namespace {

template <class E>
void quoted_text(E value, std::string& out) {
  out += '"';
  out += enum_text(value);
  out += '"';
}

}  // namespace

void var_decl_kind_debug_fmt(VarDeclKind kind, std::string& out) { quoted_text(kind, out); }
void binary_op_debug_fmt(BinaryOp op, std::string& out) { quoted_text(op, out); }
void assign_op_debug_fmt(AssignOp op, std::string& out) { quoted_text(op, out); }
void update_op_debug_fmt(UpdateOp op, std::string& out) { quoted_text(op, out); }
void unary_op_debug_fmt(UnaryOp op, std::string& out) { quoted_text(op, out); }

}  // namespace quern
