// Not built yet: every member of this area fails or answers "none" until it is.

#include "parser/parser.h"

namespace quern {

Result<Program> Parser::parse_program() { return not_built("parse_program"); }
Result<List<ModuleItem>> Parser::parse_module_item_list(bool /*allow_directives*/,
                                                        TokenKind /*end*/) {
  return not_built("parse_module_item_list");
}
Result<List<Stmt>> Parser::parse_stmt_list_with_directives(bool /*allow_directives*/) {
  return not_built("parse_stmt_list_with_directives");
}
Result<Stmt> Parser::parse_stmt(SourcePos /*start*/, bool /*decls_allowed*/,
                                Decorators /*decorators*/) {
  return not_built("parse_stmt");
}
Result<BlockStmt*> Parser::parse_block(bool /*allow_directives*/) {
  return not_built("parse_block");
}
Result<BlockStmt*> Parser::parse_block_stmt() { return not_built("parse_block_stmt"); }
Result<Stmt> Parser::parse_nested_stmt() { return not_built("parse_nested_stmt"); }
Result<Expr> Parser::parse_expr_with_in() { return not_built("parse_expr_with_in"); }
Result<Expr> Parser::parse_bin_ops_with_in(Expr /*left*/) {
  return not_built("parse_bin_ops_with_in");
}
Result<VarDecl*> Parser::parse_var_decl(bool /*for_head*/) { return not_built("parse_var_decl"); }
Result<UsingDecl*> Parser::parse_using_decl(SourcePos /*start*/, bool /*is_await*/) {
  return not_built("parse_using_decl");
}

}  // namespace quern
