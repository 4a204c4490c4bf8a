#pragma once

// Operations on the JavaScript node families: span getters, conversions between node kinds, the
// "use strict" directive test, decorator copies, the reserved-word sets and the quoted operator
// texts of the debug rendering.

#include <array>
#include <concepts>
#include <string>
#include <string_view>

#include "ast/ast.h"
#include "ast/ops.h"
#include "common/arena.h"

namespace quern {

// ---- Spans ---------------------------------------------------------------------------------

/// The span of a struct that has a `span` field of its own: that field.
template <class T>
requires(NodeInfo<T>::kind == DescKind::Struct && std::same_as<decltype(T::span), Span>) Span
    span_of(const T& node) {
  return node.span;
}

/// The span of a binding: the name's, stretched to the end of its type annotation when it has one.
Span span_of(const BindingIdent& node);
/// From the "..." (when spread) to the end of the expression.
Span span_of(const ExprOrSpread& node);
/// From the "..." to the end of the expression.
Span span_of(const SpreadElement& node);
/// From the key's start to the value's end.
Span span_of(const KeyValueProp& node);
/// From the key's start to the value pattern's end.
Span span_of(const KeyValuePatProp& node);
/// The span of the method's function.
Span span_of(const MethodProp& node);
/// The span of the declared function.
Span span_of(const FnDecl& node);
/// The span of the declared class.
Span span_of(const ClassDecl& node);
/// The span of the function.
Span span_of(const FnExpr& node);
/// The span of the class.
Span span_of(const ClassExpr& node);
/// The span of the re-exported name.
Span span_of(const ExportDefaultSpecifier& node);

// Every union's span is its payload's; the union must hold a payload (not an absent optional).
#define QN_UNION(T) Span span_of(const T& value);
#include "ast/defs/expand.h"

/// The span of any expression: its payload's (a function's or class's own span for `Fn` and
/// `Class`, the literal's for `Lit`).
inline Span expr_span(const Expr& e) { return span_of(e); }

/// The span of an argument or array element, from the "..." when it is spread.
inline Span expr_or_spread_span(const ExprOrSpread& e) { return span_of(e); }

/// The span of a pattern; an annotated identifier runs to the end of its annotation.
inline Span pat_span(const Pat& p) { return span_of(p); }

// ---- Conversions ---------------------------------------------------------------------------

/// The outcome of expr_into_simple_assign_target: `target` when the conversion applies,
/// otherwise a none `target` and the expression handed back unchanged in `expr`.
struct SimpleAssignTargetOrExpr {
  SimpleAssignTarget target;
  Expr expr;

  /// True when the expression became a target.
  bool ok() const { return !target.is_none(); }
};

/// Moves the payload of an identifier, member, super-property, parenthesised, optional-chain or
/// TypeScript wrapper expression (not `TsConstAssertion`) into the target of the same name; an
/// identifier becomes a binding without annotation, allocated in `arena`. Any other expression,
/// `Invalid` included, comes back unchanged.
SimpleAssignTargetOrExpr expr_into_simple_assign_target(Arena& arena, Expr expr);

/// The bound identifier of a binding; its type annotation is dropped.
inline Ident binding_ident_into_ident(const BindingIdent& binding) { return binding.id; }

// ---- Statements and decorators -------------------------------------------------------------

/// True when `stmt` is an expression statement holding exactly a string literal whose raw text
/// is "\"use strict\"" or "'use strict'" (a parenthesised string or an escaped letter is not).
bool is_use_strict_directive(const Stmt& stmt);

/// True when `call` calls a hook: its callee is a plain identifier (not a member, not in
/// parentheses) whose name begins with "use", as in `useState(0)`.
inline bool is_hook_call(const CallExpr& call) {
  const Expr* callee = call.callee.as_Expr();
  if (callee == nullptr) return false;
  const Ident* id = callee->as_Ident();
  return id != nullptr && id->sym.view().starts_with("use");
}

/// A deep copy of a decorator list, in `arena`, sharing nothing with `decorators`.
List<Decorator> clone_decorators(Arena& arena, const List<Decorator>& decorators);

// ---- Reserved words ------------------------------------------------------------------------

/// A small fixed set of atoms, compared by value (an atom of any table matches the set's atom of
/// the same text). Open addressing over kSlots slots; the empty atom is never a member.
class AtomSet {
 public:
  static constexpr size_t kSlots = 64;

  /// Adds `atom` (not empty); the set must stay at most three quarters full.
  void insert(Atom atom);
  /// True when an atom of the same text was inserted.
  bool contains(Atom atom) const;
  /// The number of members.
  size_t size() const { return size_; }

 private:
  size_t slot_of(Atom atom) const;

  std::array<Atom, kSlots> slots_{};
  size_t size_ = 0;
};

/// A new set of the 37 words that never name a local binding (break ... with, enum and package
/// included; let, static, yield, await and the strict-mode future words excluded).
AtomSet build_reserved_word_set();

/// A new set of eval and arguments.
AtomSet build_eval_arguments_set();

/// The process-wide reserved-word set, built once on first use and shared by all threads.
const AtomSet& reserved_word_set();

/// True when the atom's text is one of the reserved words of reserved_word_set().
inline bool is_reserved_word(Atom atom) { return reserved_word_set().contains(atom); }

/// True exactly when the atom's text is eval or arguments (the shared set, built on first use).
bool is_eval_or_arguments(Atom atom);

// ---- Quoted texts of the text enums --------------------------------------------------------

/// Appends "var", "let" or "const" between double quotes.
void var_decl_kind_debug_fmt(VarDeclKind kind, std::string& out);
/// Appends the operator's source text ("==" ... "??") between double quotes.
void binary_op_debug_fmt(BinaryOp op, std::string& out);
/// Appends the operator's source text ("=" ... "??=") between double quotes.
void assign_op_debug_fmt(AssignOp op, std::string& out);
/// Appends "++" or "--" between double quotes.
void update_op_debug_fmt(UpdateOp op, std::string& out);
/// Appends the operator's source text ("-" ... "delete") between double quotes.
void unary_op_debug_fmt(UnaryOp op, std::string& out);

// ---- Named renderings ----------------------------------------------------------------------

/// The debug rendering of a statement.
inline std::string render_stmt_debug(const Stmt& s) { return render_debug(s); }
/// The debug rendering of a block.
inline std::string render_block_stmt_debug(const BlockStmt& b) { return render_debug(b); }
/// The debug rendering of a string literal.
inline std::string render_str_debug(const Str& s) { return render_debug(s); }
/// The debug rendering of an object literal.
inline std::string render_object_lit_debug(const ObjectLit& o) { return render_debug(o); }
/// The debug rendering of an export specifier.
inline std::string render_export_specifier_debug(const ExportSpecifier& s) {
  return render_debug(s);
}
/// The debug rendering of an import specifier.
inline std::string render_import_specifier_debug(const ImportSpecifier& s) {
  return render_debug(s);
}
/// The debug rendering of an imported or exported name.
inline std::string render_module_export_name_debug(const ModuleExportName& n) {
  return render_debug(n);
}

}  // namespace quern
