// Not built yet: every member of this area fails or answers "none" until it is.

#include "parser/parser.h"

namespace quern {

Result<Expr> Parser::parse_paren_or_arrow(bool /*can_be_arrow*/,
                                          std::optional<Span> /*async_span*/) {
  return not_built("parse_paren_or_arrow");
}
Result<Expr> Parser::parse_ident_or_arrow(Ident /*ident*/, bool /*can_be_arrow*/,
                                          bool /*was_async*/) {
  return not_built("parse_ident_or_arrow");
}
Result<std::optional<Expr>> Parser::parse_async_expr(bool /*can_be_arrow*/) {
  return not_built("parse_async_expr");
}
std::optional<Expr> Parser::try_parse_generic_arrow() { return std::nullopt; }
TsTypeParamInstantiation* Parser::try_parse_type_args_then_paren() { return nullptr; }
Result<Pat> Parser::convert_expr_to_pat(PatMode /*mode*/, Expr /*expr*/) {
  return not_built("convert_expr_to_pat");
}
void Parser::check_pat_binding_names(const Pat& /*pat*/) {}
Result<Expr> Parser::parse_jsx_element_expr(SourcePos /*start*/) {
  return not_built("parse_jsx_element_expr");
}

}  // namespace quern
