// Not built yet: every member of this area fails or answers "none" until it is.

#include "parser/parser.h"

namespace quern {

Result<Decl> Parser::parse_fn_decl(Decorators /*decorators*/,
                                   std::optional<SourcePos> /*async_start*/) {
  return not_built("parse_fn_decl");
}
Result<Decl> Parser::parse_async_fn_decl(Decorators /*decorators*/) {
  return not_built("parse_async_fn_decl");
}
Result<Expr> Parser::parse_fn_expr(std::optional<SourcePos> /*async_start*/,
                                   Decorators /*decorators*/) {
  return not_built("parse_fn_expr");
}
Result<NamedFunction> Parser::parse_fn(std::optional<SourcePos> /*async_start*/,
                                       Decorators /*decorators*/, bool /*is_expression*/,
                                       bool /*name_required*/) {
  return not_built("parse_fn");
}
Result<Function*> Parser::parse_fn_params_and_body_sync(Decorators /*decorators*/,
                                                        SourcePos /*start*/,
                                                        bool /*is_generator*/) {
  return not_built("parse_fn_params_and_body_sync");
}
Result<Function*> Parser::parse_fn_params_and_body_async(Decorators /*decorators*/,
                                                         SourcePos /*start*/,
                                                         bool /*is_generator*/) {
  return not_built("parse_fn_params_and_body_async");
}
Result<BlockStmt*> Parser::parse_fn_body(bool /*is_async*/, bool /*is_generator*/,
                                         bool /*params_are_simple*/) {
  return not_built("parse_fn_body");
}
Result<BlockStmtOrExpr> Parser::parse_arrow_body(bool /*is_async*/, bool /*params_are_simple*/) {
  return not_built("parse_arrow_body");
}
Result<Function*> Parser::parse_getter_function(Decorators /*decorators*/, SourcePos /*start*/,
                                                bool /*is_async*/, bool /*is_generator*/,
                                                Span /*get_span*/) {
  return not_built("parse_getter_function");
}
Result<Decl> Parser::parse_class_decl(SourcePos /*start*/, Decorators /*decorators*/,
                                      bool /*is_abstract*/) {
  return not_built("parse_class_decl");
}
Result<Expr> Parser::parse_class_expr(SourcePos /*start*/, Decorators /*decorators*/) {
  return not_built("parse_class_expr");
}
Result<ExportDefaultDecl*> Parser::parse_class_in_strict_ctx(SourcePos /*export_start*/,
                                                             SourcePos /*class_start*/,
                                                             Decorators /*decorators*/,
                                                             bool /*is_abstract*/) {
  return not_built("parse_class_in_strict_ctx");
}

}  // namespace quern
