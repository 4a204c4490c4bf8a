// The descriptors of every node type, leaf and enum, expanded from the schema.
#include <iterator>

#include "ast/ast.h"

namespace quern {

// Defines kLeafDesc_K for a value with no parts of its own. K serves three times, as the LeafKind
// enumerator, the printed name and the variable's suffix, while T is the C++ type that is
// measured. The initializer is positional: kind, leaf kind, name, size, offset of the `present`
// flag, then three pointer and count pairs for fields, variants and texts, all empty here. A new
// member in TypeDesc must therefore be matched in this macro and in the struct, union and enum
// ones below. The offset is taken from Opt<T> because it depends on T's layout; enums record it
// too, structs and unions store 0.
#define QN_LEAF(K, T)                                                                         \
  const TypeDesc kLeafDesc_##K = {                                                            \
      DescKind::Leaf, LeafKind::K, #K,      sizeof(T), offsetof(Opt<T>, present), nullptr, 0, \
      nullptr,        0,           nullptr, 0};
// Leaves are listed by hand, whereas struct, union and enum descriptors come from expanding the
// schema below. K and T differ where the C++ type has another name: QN_LEAF(F64, double) defines
// kLeafDesc_F64 with the name "F64" and the size of a double, and BigInt measures BigIntValue.
// Changing K changes the printed name as well as the variable. In the schema expansion an opening
// macro starts an array, each item adds one entry, and the end macro closes the array and emits
// the descriptor, taking the count from std::size, so a table and its count cannot drift apart.
QN_LEAF(Span, Span)
QN_LEAF(ContextMark, ContextMark)
QN_LEAF(Atom, Atom)
QN_LEAF(LiteralAtom, LiteralAtom)
QN_LEAF(Bool, bool)
QN_LEAF(F64, double)
QN_LEAF(BigInt, BigIntValue)
#undef QN_LEAF

#define QN_STRUCT(T) const FieldDesc kFields_##T[] = {
#define QN_FIELD_AS(T, f, printed, S, Ty) \
  {printed, offsetof(T, f), Storage::S, NodeInfo<Ty>::desc()},
#define QN_FIELD(T, f, S, Ty) QN_FIELD_AS(T, f, #f, S, Ty)
#define QN_END_STRUCT(T)                                                     \
  }                                                                          \
  ;                                                                          \
  const TypeDesc kDesc_##T = {DescKind::Struct,                              \
                              LeafKind::None,                                \
                              #T,                                            \
                              sizeof(T),                                     \
                              0,                                             \
                              kFields_##T,                                   \
                              static_cast<uint32_t>(std::size(kFields_##T)), \
                              nullptr,                                       \
                              0,                                             \
                              nullptr,                                       \
                              0};

#define QN_UNION(T) const VariantDesc kVariants_##T[] = {
#define QN_VARIANT(T, V, P) {#V, NodeInfo<::quern::P>::desc()},
#define QN_END_UNION(T)                                                        \
  }                                                                            \
  ;                                                                            \
  const TypeDesc kDesc_##T = {DescKind::Union,                                 \
                              LeafKind::None,                                  \
                              #T,                                              \
                              sizeof(T),                                       \
                              0,                                               \
                              nullptr,                                         \
                              0,                                               \
                              kVariants_##T,                                   \
                              static_cast<uint32_t>(std::size(kVariants_##T)), \
                              nullptr,                                         \
                              0};

// Text enums list their source texts, unit enums their variant names; both render from `texts`.
#define QN_ENUM_DESC(T, K)                               \
  }                                                      \
  ;                                                      \
  const TypeDesc kDesc_##T = {DescKind::K,               \
                              LeafKind::None,            \
                              #T,                        \
                              sizeof(T),                 \
                              offsetof(Opt<T>, present), \
                              nullptr,                   \
                              0,                         \
                              nullptr,                   \
                              0,                         \
                              kTexts_##T,                \
                              static_cast<uint32_t>(std::size(kTexts_##T))};
#define QN_TEXT_ENUM(T) const char* const kTexts_##T[] = {
#define QN_TEXT_ITEM(T, V, text) text,
#define QN_END_TEXT_ENUM(T) QN_ENUM_DESC(T, TextEnum)
#define QN_UNIT_ENUM(T) const char* const kTexts_##T[] = {
#define QN_UNIT_ITEM(T, V) #V,
#define QN_END_UNIT_ENUM(T) QN_ENUM_DESC(T, UnitEnum)

#include "ast/defs/expand.h"
#undef QN_ENUM_DESC

}  // namespace quern
