// Conversions between node kinds, the directive test and decorator copies.
#include "ast/node_ops.h"

namespace quern {

SimpleAssignTargetOrExpr expr_into_simple_assign_target(Arena& arena, Expr expr) {
  using K = Expr::Kind;
  SimpleAssignTarget t;
  switch (expr.kind) {
    case K::Ident: {
      // The identifier keeps its `optional` flag; a target never carries an annotation.
      BindingIdent* binding = arena.make<BindingIdent>();
      binding->id = *expr.as_Ident();
      t = SimpleAssignTarget::Ident(binding);
      break;
    }
    case K::Member:
      t = SimpleAssignTarget::Member(expr.as_Member());
      break;
    case K::SuperProp:
      t = SimpleAssignTarget::SuperProp(expr.as_SuperProp());
      break;
    case K::Paren:
      t = SimpleAssignTarget::Paren(expr.as_Paren());
      break;
    case K::OptChain:
      t = SimpleAssignTarget::OptChain(expr.as_OptChain());
      break;
    case K::TsAs:
      t = SimpleAssignTarget::TsAs(expr.as_TsAs());
      break;
    case K::TsSatisfies:
      t = SimpleAssignTarget::TsSatisfies(expr.as_TsSatisfies());
      break;
    case K::TsNonNull:
      t = SimpleAssignTarget::TsNonNull(expr.as_TsNonNull());
      break;
    case K::TsTypeAssertion:
      t = SimpleAssignTarget::TsTypeAssertion(expr.as_TsTypeAssertion());
      break;
    case K::TsInstantiation:
      t = SimpleAssignTarget::TsInstantiation(expr.as_TsInstantiation());
      break;
    default:
      // Calls, literals, `x as const`, Invalid and the rest name no storage place.
      return {SimpleAssignTarget{}, expr};
  }
  if (t.is_none()) return {SimpleAssignTarget{}, expr};  // an expression with no payload
  return {t, Expr{}};
}

bool is_use_strict_directive(const Stmt& stmt) {
  const ExprStmt* s = stmt.as_Expr();
  if (s == nullptr) return false;
  const Lit* lit = s->expr.as_Lit();
  if (lit == nullptr) return false;
  const Str* str = lit->as_Str();
  if (str == nullptr || !str->raw.present) return false;
  // The raw text, not the value: "use\x20strict" has the same value and is no directive.
  std::string_view raw = str->raw.value.view();
  return raw == "\"use strict\"" || raw == "'use strict'";
}

List<Decorator> clone_decorators(Arena& arena, const List<Decorator>& decorators) {
  return deep_copy(arena, decorators);
}

}  // namespace quern
