// Span getters. A struct with a `span` field answers with it; the structs without one take
// their span from their children; a union answers with its payload's span. The recursion follows
// the types, not the input (every chain of calls ends at a struct with a span within a few
// steps), so no tree is too deep for it.
#include "ast/node_ops.h"
#include "common/assert.h"

namespace quern {

Span span_of(const BindingIdent& node) {
  if (node.type_ann == nullptr) return node.id.span;
  return span_between(node.id.span.lo, node.type_ann->span.hi);
}

Span span_of(const ExprOrSpread& node) {
  Span expr = span_of(node.expr);
  if (!node.spread.present) return expr;
  return span_between(node.spread.value.lo, expr.hi);
}

Span span_of(const SpreadElement& node) {
  return span_between(node.dot3_token.lo, span_of(node.expr).hi);
}

Span span_of(const KeyValueProp& node) {
  return span_between(span_of(node.key).lo, span_of(node.value).hi);
}

Span span_of(const KeyValuePatProp& node) {
  return span_between(span_of(node.key).lo, span_of(node.value).hi);
}

Span span_of(const MethodProp& node) { return node.function->span; }
Span span_of(const FnDecl& node) { return node.function->span; }
Span span_of(const ClassDecl& node) { return node.class_->span; }
Span span_of(const FnExpr& node) { return node.function->span; }
Span span_of(const ClassExpr& node) { return node.class_->span; }
Span span_of(const ExportDefaultSpecifier& node) { return node.exported.span; }

#define QN_UNION(T)                                           \
  Span span_of(const T& value) {                              \
    QN_ASSERT(!value.is_none(), "the span of an absent " #T); \
    switch (value.kind) {
#define QN_VARIANT(T, V, P) \
  case T::Kind::V:          \
    return span_of(*static_cast<const ::quern::P*>(value.ptr));
#define QN_END_UNION(T)                     \
  }                                         \
  QN_UNREACHABLE("a " #T " of no variant"); \
  }
#include "ast/defs/expand.h"

}  // namespace quern
