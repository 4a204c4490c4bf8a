// Not built yet: every member of this area fails or answers "none" until it is.

#include "parser/parser.h"

namespace quern {

Result<Expr> Parser::parse_array_lit_expr() { return not_built("parse_array_lit_expr"); }
Result<Expr> Parser::parse_object_lit_expr() { return not_built("parse_object_lit_expr"); }
Result<Expr> Parser::parse_object_lit() { return not_built("parse_object_lit"); }
Result<PropName> Parser::parse_prop_name() { return not_built("parse_prop_name"); }
Result<Pat> Parser::parse_binding_pattern(bool /*lexical*/) {
  return not_built("parse_binding_pattern");
}
Result<Pat> Parser::parse_binding_element() { return not_built("parse_binding_element"); }
Result<List<Param>> Parser::parse_formal_params() { return not_built("parse_formal_params"); }
Result<Pat> Parser::parse_param() { return not_built("parse_param"); }
Result<IdentName> Parser::parse_ident_name() { return not_built("parse_ident_name"); }
Result<Ident> Parser::parse_ident(bool /*await_allowed*/) { return not_built("parse_ident"); }
Result<BindingIdent> Parser::parse_binding_ident(bool /*lexical*/) {
  return not_built("parse_binding_ident");
}
Result<Ident> Parser::parse_import_local_ident() { return not_built("parse_import_local_ident"); }

}  // namespace quern
