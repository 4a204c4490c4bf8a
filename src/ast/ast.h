#pragma once

// Every node type of the syntax tree, expanded from the schema in ast/defs/. Nodes live in the
// parse's arena and are trivially destructible; a node owns its children (nothing is shared
// between two parents). Unions are small values: a pointer to the payload and a variant tag,
// built with the variant's factory (`Expr::Bin(node)`) and read with `as_Bin()`, which is null
// for any other variant.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "ast/schema.h"

namespace quern {

// ---- Pass 1: forward declarations and descriptors ------------------------------------------

#define QN_NODE_INFO(T, K)                                         \
  extern const TypeDesc kDesc_##T;                                 \
  template <>                                                      \
  struct NodeInfo<T> {                                             \
    static constexpr DescKind kind = DescKind::K;                  \
    static constexpr const TypeDesc* desc() { return &kDesc_##T; } \
  };
#define QN_STRUCT(T) \
  struct T;          \
  QN_NODE_INFO(T, Struct)
#define QN_UNION(T) \
  struct T;         \
  QN_NODE_INFO(T, Union)
#define QN_TEXT_ENUM(T)   \
  enum class T : uint8_t; \
  QN_NODE_INFO(T, TextEnum)
#define QN_UNIT_ENUM(T)   \
  enum class T : uint8_t; \
  QN_NODE_INFO(T, UnitEnum)
#include "ast/defs/expand.h"
#undef QN_NODE_INFO

// ---- Pass 2: enumerations ------------------------------------------------------------------

#define QN_TEXT_ENUM(T) enum class T : uint8_t {
#define QN_TEXT_ITEM(T, V, text) V,
#define QN_END_TEXT_ENUM(T) \
  }                         \
  ;
#define QN_UNIT_ENUM(T) enum class T : uint8_t {
#define QN_UNIT_ITEM(T, V) V,
#define QN_END_UNIT_ENUM(T) \
  }                         \
  ;
#define QN_UNION(T) enum class T##Kind : uint8_t {
#define QN_VARIANT(T, V, P) V,
#define QN_END_UNION(T) \
  }                     \
  ;
#include "ast/defs/expand.h"

// ---- Pass 3: unions ------------------------------------------------------------------------

#define QN_UNION(T)                                            \
  struct T {                                                   \
    using Kind = T##Kind;                                      \
    void* ptr = nullptr;                                       \
    Kind kind{};                                               \
    /** A union value with no payload (an absent optional). */ \
    bool is_none() const { return ptr == nullptr; }
#define QN_VARIANT(T, V, P)                                       \
  static T V(::quern::P* payload) { return T{payload, Kind::V}; } \
  ::quern::P* as_##V() const { return kind == Kind::V ? static_cast<::quern::P*>(ptr) : nullptr; }
#define QN_END_UNION(T)                                                        \
  }                                                                            \
  ;                                                                            \
  static_assert(offsetof(T, ptr) == 0 && offsetof(T, kind) == sizeof(void*) && \
                sizeof(T##Kind) == 1);
#include "ast/defs/expand.h"

// ---- Pass 4: structs -----------------------------------------------------------------------

#define QN_STRUCT(T) struct T {
#define QN_FIELD(T, f, S, Ty) typename FieldTypeOf<Storage::S, Ty>::type f{};
#define QN_END_STRUCT(T) \
  }                      \
  ;                      \
  static_assert(std::is_trivially_destructible_v<T> && std::is_standard_layout_v<T>);
#include "ast/defs/expand.h"

}  // namespace quern
