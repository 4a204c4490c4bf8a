// Expands the whole schema once with the QN_ macros the includer defined (the others expand to
// nothing), then undefines them all. Included once per pass; no include guard on purpose.
#include "ast/defs/macros_default.h"
// clang-format off
#include "ast/defs/all.def"
#include "ast/defs/macros_undef.h"
// clang-format on
