// Not built yet: every member of this area fails or answers "none" until it is.

#include "parser/parser.h"

namespace quern {

Result<ModuleItem> Parser::parse_import_or_export(Decorators /*decorators*/) {
  return not_built("parse_import_or_export");
}
Result<ModuleItem> Parser::parse_import() { return not_built("parse_import"); }
Result<ModuleDecl> Parser::parse_export(Decorators /*decorators*/) {
  return not_built("parse_export");
}
Result<Decorators> Parser::parse_decorators(bool /*export_allowed*/) {
  return not_built("parse_decorators");
}
Result<TsImportEqualsDecl*> Parser::parse_import_equals_decl(SourcePos /*start*/, Ident /*id*/,
                                                             bool /*is_export*/,
                                                             bool /*is_type_only*/) {
  return not_built("parse_import_equals_decl");
}

}  // namespace quern
