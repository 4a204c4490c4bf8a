// Not built yet: every member of this area fails or answers "none" until it is.

#include "parser/parser.h"

namespace quern {

Result<TsType> Parser::parse_type(SourcePos /*start*/) { return not_built("parse_type"); }
Result<TsType> Parser::parse_type_allow_conditional(SourcePos /*start*/) {
  return not_built("parse_type_allow_conditional");
}
Result<TsType> Parser::parse_non_conditional_type() {
  return not_built("parse_non_conditional_type");
}
Result<TsTypeAnn*> Parser::parse_type_annotation(bool /*skip_leading*/, SourcePos /*start*/) {
  return not_built("parse_type_annotation");
}
Result<TsTypeParamInstantiation*> Parser::parse_type_args() { return not_built("parse_type_args"); }
Result<TsTypeParamDecl*> Parser::parse_type_params(bool /*permit_in_out*/, bool /*permit_const*/) {
  return not_built("parse_type_params");
}
Result<TsTypeAnn*> Parser::parse_return_type(TokenKind /*introducer*/) {
  return not_built("parse_return_type");
}
Result<TsTypeAnn*> Parser::parse_return_type_in_type_ctx(TokenKind /*introducer*/) {
  return not_built("parse_return_type_in_type_ctx");
}
bool Parser::skip_param_modifier() { return false; }
TsTypeParamInstantiation* Parser::try_parse_type_args_in_expr() { return nullptr; }
Result<ArrowExpr*> Parser::try_parse_generic_async_arrow(SourcePos /*start*/) {
  return not_built("try_parse_generic_async_arrow");
}
Result<TsEntityName> Parser::parse_entity_name(bool /*allow_reserved*/) {
  return not_built("parse_entity_name");
}

}  // namespace quern
