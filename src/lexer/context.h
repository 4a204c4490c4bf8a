#pragma once

#include <cstdint>

namespace quern {

/// The parser-state bits of the `ctx` word, saved and restored around productions. The lexer
/// reads them too (strict mode, type context, muted errors).
using ContextFlags = uint32_t;

namespace ctx {
inline constexpr ContextFlags MuteErrors = 1u << 0;
inline constexpr ContextFlags InModule = 1u << 1;
inline constexpr ContextFlags MayBeModule = 1u << 2;
inline constexpr ContextFlags Strict = 1u << 3;
inline constexpr ContextFlags InForHead = 1u << 4;
inline constexpr ContextFlags InForAwaitHead = 1u << 5;
inline constexpr ContextFlags InOperatorAllowed = 1u << 6;
inline constexpr ContextFlags InAsync = 1u << 7;
inline constexpr ContextFlags InGenerator = 1u << 8;
inline constexpr ContextFlags InClassStaticBlock = 1u << 9;
inline constexpr ContextFlags ContinueAllowed = 1u << 10;
inline constexpr ContextFlags BreakAllowed = 1u << 11;
inline constexpr ContextFlags InTypeContext = 1u << 12;
inline constexpr ContextFlags MergeAnglesInType = 1u << 13;
inline constexpr ContextFlags InAmbient = 1u << 14;
inline constexpr ContextFlags InConditional = 1u << 15;
inline constexpr ContextFlags ExpectConditionalColon = 1u << 16;
inline constexpr ContextFlags InClassBody = 1u << 17;
inline constexpr ContextFlags InFieldInitializer = 1u << 18;
inline constexpr ContextFlags InFunctionBody = 1u << 19;
inline constexpr ContextFlags InNonArrowFunction = 1u << 20;
inline constexpr ContextFlags InParamList = 1u << 21;
inline constexpr ContextFlags InDerivedClass = 1u << 22;
inline constexpr ContextFlags InPropertyKey = 1u << 23;
inline constexpr ContextFlags Unused24 = 1u << 24;  // nothing sets or tests it
inline constexpr ContextFlags SuperPropAllowed = 1u << 25;
inline constexpr ContextFlags SkipElseClause = 1u << 26;
inline constexpr ContextFlags NoConditionalTypes = 1u << 27;
inline constexpr ContextFlags UsingAllowedHere = 1u << 28;
inline constexpr ContextFlags TopLevel = 1u << 29;
inline constexpr ContextFlags InNamespaceBody = 1u << 30;
inline constexpr ContextFlags Unused31 = 1u << 31;  // nothing sets or tests it
}  // namespace ctx

/// The language switches of a parse, fixed for its whole length.
using SyntaxOptions = uint16_t;

namespace syntax {
inline constexpr SyntaxOptions JSX = 1u << 0;
inline constexpr SyntaxOptions Unused1 = 1u << 1;  // nothing sets or tests it
inline constexpr SyntaxOptions Decorators = 1u << 2;
inline constexpr SyntaxOptions ExportAfterDecorators = 1u << 3;
inline constexpr SyntaxOptions ExportNameFrom = 1u << 4;
inline constexpr SyntaxOptions Reserved5 = 1u << 5;  // the check sets it; nothing tests it
inline constexpr SyntaxOptions SuperAnywhere = 1u << 6;
inline constexpr SyntaxOptions ReturnAnywhere = 1u << 7;
inline constexpr SyntaxOptions AccessorKeyword = 1u << 8;
inline constexpr SyntaxOptions UsingDeclarations = 1u << 9;
inline constexpr SyntaxOptions DeclarationFile = 1u << 10;
inline constexpr SyntaxOptions SkipEarlyErrors = 1u << 11;
inline constexpr SyntaxOptions RejectAmbiguousAngles = 1u << 12;
inline constexpr SyntaxOptions TypeScript = 1u << 13;

/// The set the check parses with: JSX, decorators (also before export), bit 5, super anywhere,
/// accessor fields, using declarations and TypeScript.
inline constexpr SyntaxOptions kCheckOptions = 0x236d;
static_assert(kCheckOptions == (JSX | Decorators | ExportAfterDecorators | Reserved5 |
                                SuperAnywhere | AccessorKeyword | UsingDeclarations | TypeScript));
}  // namespace syntax

/// The language edition; the parser tells only Es3 (0) from the rest.
enum class TargetVersion : uint8_t { Es3 = 0, EsLatest = 12 };

}  // namespace quern
