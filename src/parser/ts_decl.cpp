// Not built yet: every member of this area fails or answers "none" until it is.

#include "parser/parser.h"

namespace quern {

Result<TsEnumDecl*> Parser::parse_enum_decl(SourcePos /*start*/, bool /*is_const*/) {
  return not_built("parse_enum_decl");
}
Result<TsInterfaceDecl*> Parser::parse_interface_decl(SourcePos /*start*/) {
  return not_built("parse_interface_decl");
}
Result<TsTypeAliasDecl*> Parser::parse_type_alias_decl(SourcePos /*start*/) {
  return not_built("parse_type_alias_decl");
}
Result<Decl> Parser::parse_ts_decl_from_word(Ident /*word*/, Decorators /*decorators*/) {
  return not_built("parse_ts_decl_from_word");
}
Result<Decl> Parser::parse_declare_decl(SourcePos /*start*/, Decorators /*decorators*/) {
  return not_built("parse_declare_decl");
}
Result<Decl> Parser::parse_ts_word_decl(SourcePos /*start*/, Decorators /*decorators*/,
                                        Atom /*word*/, bool /*word_is_current*/) {
  return not_built("parse_ts_word_decl");
}
Result<List<TsTypeElement>> Parser::parse_type_members() { return not_built("parse_type_members"); }
Result<TsIndexSignature*> Parser::try_parse_index_signature(SourcePos /*start*/, bool /*readonly*/,
                                                            bool /*is_static*/) {
  return not_built("try_parse_index_signature");
}
Result<List<TsFnParam>> Parser::parse_signature_params() {
  return not_built("parse_signature_params");
}
Result<std::optional<std::string_view>> Parser::parse_modifier(
    std::span<const std::string_view> /*allowed*/, bool /*static_block_test*/) {
  return not_built("parse_modifier");
}
Result<TsTypeAnn*> Parser::parse_opt_type_annotation() {
  return not_built("parse_opt_type_annotation");
}

}  // namespace quern
