// Not built yet: every member of this area fails or answers "none" until it is.

#include "parser/parser.h"

namespace quern {

Result<Expr> Parser::parse_expr() { return not_built("parse_expr"); }
Result<Expr> Parser::parse_assignment_expr() { return not_built("parse_assignment_expr"); }
std::optional<Expr> Parser::try_parse_assignment_expr() { return std::nullopt; }
Result<Expr> Parser::finish_assignment(SourcePos /*start*/, Expr /*left*/) {
  return not_built("finish_assignment");
}
Result<Expr> Parser::parse_assignment_expr_no_cond_colon() {
  return not_built("parse_assignment_expr_no_cond_colon");
}
Result<Expr> Parser::parse_cond_alt() { return not_built("parse_cond_alt"); }
bool Parser::is_simple_assign_target(const Expr& /*e*/, bool /*strict*/) { return false; }
void Parser::check_assign_target(const Expr& /*e*/) {}
Result<TsType> Parser::parse_type_in_type_ctx() { return not_built("parse_type_in_type_ctx"); }
Result<Expr> Parser::parse_bin_expr() { return not_built("parse_bin_expr"); }
Result<Expr> Parser::parse_bin_ops(Expr /*left*/, uint8_t /*min_prec*/) {
  return not_built("parse_bin_ops");
}
Result<Expr> Parser::parse_unary_expr() { return not_built("parse_unary_expr"); }
Result<Expr> Parser::parse_await_expr(std::optional<SourcePos> /*start*/) {
  return not_built("parse_await_expr");
}
Result<Expr> Parser::parse_lhs_expr() { return not_built("parse_lhs_expr"); }
Result<Expr> Parser::parse_member_or_new_expr() { return not_built("parse_member_or_new_expr"); }
Result<Expr> Parser::parse_import_meta_or_call(SourcePos /*start*/, bool /*no_call*/) {
  return not_built("parse_import_meta_or_call");
}
Result<Expr> Parser::parse_subscript_chain(Callee /*callee*/, bool /*no_call*/,
                                           bool /*no_computed_member*/) {
  return not_built("parse_subscript_chain");
}
Result<List<ExprOrSpread>> Parser::parse_call_args() { return not_built("parse_call_args"); }
Result<ExprOrSpread> Parser::parse_expr_or_spread() { return not_built("parse_expr_or_spread"); }
Result<PrivateName> Parser::parse_private_name() { return not_built("parse_private_name"); }
Result<Lit> Parser::parse_lit() { return not_built("parse_lit"); }
Result<TplElement> Parser::take_template_head(bool /*tagged*/) {
  return not_built("take_template_head");
}
Result<TplElement> Parser::parse_template_element(bool /*tagged*/) {
  return not_built("parse_template_element");
}
Result<Tpl*> Parser::parse_tpl(bool /*tagged*/) { return not_built("parse_tpl"); }
Result<Tpl*> Parser::take_nosub_template(bool /*tagged*/) {
  return not_built("take_nosub_template");
}
Result<TaggedTpl*> Parser::parse_tagged_tpl(Expr /*tag*/, TsTypeParamInstantiation* /*type_args*/) {
  return not_built("parse_tagged_tpl");
}

}  // namespace quern
