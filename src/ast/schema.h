#pragma once

// The vocabulary the node schema (ast/defs/*.def) is written in, and the run-time descriptors
// that the schema expands into. Descriptors drive the generic operations on nodes (debug
// rendering, deep copy), which walk the tree with an explicit stack instead of recursion, so that
// trees as deep as the input allows are safe.
//
// A schema line QN_FIELD(Owner, field, STORAGE, Type) declares a field; STORAGE is one of
//   VAL       the value itself (a leaf, an enum, a union value, or a small struct held inline)
//   BOX       an owned struct in an allocation of its own (never null)
//   OPT       optional: a nullable pointer for structs, a null union value for unions, Opt<T>
//             for leaves and enums
//   LIST      a list of values
//   LIST_OPT  a list of optional values (nullable pointers to structs, or null union values)
//   OPT_LIST  an optional list of values (absent differs from empty)
// A union value is a pointer to its payload (one allocation of the payload's exact size) and a
// one-byte variant tag.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/atom.h"
#include "common/bigint.h"
#include "common/span.h"

namespace quern {

enum class Storage : uint8_t { VAL, BOX, OPT, LIST, LIST_OPT, OPT_LIST };
enum class DescKind : uint8_t { Leaf, TextEnum, UnitEnum, Struct, Union };
enum class LeafKind : uint8_t { None, Span, ContextMark, Atom, LiteralAtom, Bool, F64, BigInt };

struct TypeDesc;

/// One field of a struct: its printed name, where it lies, how it is held and its type.
struct FieldDesc {
  const char* name;
  uint32_t offset;
  Storage storage;
  const TypeDesc* type;
};

/// One variant of a union: its printed name and its payload's type.
struct VariantDesc {
  const char* name;
  const TypeDesc* payload;
};

/// What the generic operations know of a node type, a leaf or an enum.
struct TypeDesc {
  DescKind kind;
  LeafKind leaf;
  const char* name;
  uint32_t size;
  uint32_t opt_flag_offset;  // leaves and enums: where Opt<T> keeps its presence flag
  const FieldDesc* fields;
  uint32_t field_count;
  const VariantDesc* variants;
  uint32_t variant_count;
  const char* const* texts;  // text enums: the source texts; unit enums: the variant names
  uint32_t text_count;
};

/// A list frozen into the parse's arena.
template <class T>
struct List {
  T* data = nullptr;
  uint32_t size = 0;

  T* begin() const { return data; }
  T* end() const { return data + size; }
  T& operator[](size_t i) const { return data[i]; }
  bool empty() const { return size == 0; }
};

/// A list that may be absent (absent differs from empty).
template <class T>
struct OptList {
  List<T> list;
  bool present = false;
};

/// An optional leaf or enum value.
template <class T>
struct Opt {
  T value{};
  bool present = false;

  static Opt some(T v) { return Opt{v, true}; }
};

/// Maps a type of the schema to its descriptor; specialised for every node type, leaf and enum.
template <class T>
struct NodeInfo;

/// The C++ type of a field of the given storage and schema type.
template <Storage S, class T, DescKind K = NodeInfo<T>::kind>
struct FieldTypeOf;

template <class T, DescKind K>
struct FieldTypeOf<Storage::VAL, T, K> {
  using type = T;
};
template <class T>
struct FieldTypeOf<Storage::BOX, T, DescKind::Struct> {
  using type = T*;
};
// Optional leaves and enums carry a presence flag; optional structs are nullable pointers and
// optional unions null union values.
template <class T, DescKind K>
struct FieldTypeOf<Storage::OPT, T, K> {
  using type = Opt<T>;
};
template <class T>
struct FieldTypeOf<Storage::OPT, T, DescKind::Struct> {
  using type = T*;
};
template <class T>
struct FieldTypeOf<Storage::OPT, T, DescKind::Union> {
  using type = T;
};
template <class T, DescKind K>
struct FieldTypeOf<Storage::LIST, T, K> {
  using type = List<T>;
};
template <class T>
struct FieldTypeOf<Storage::LIST_OPT, T, DescKind::Struct> {
  using type = List<T*>;
};
template <class T>
struct FieldTypeOf<Storage::LIST_OPT, T, DescKind::Union> {
  using type = List<T>;
};
template <class T, DescKind K>
struct FieldTypeOf<Storage::OPT_LIST, T, K> {
  using type = OptList<T>;
};

/// The raw form of every union value, for the generic operations.
struct UnionRep {
  void* ptr;
  uint8_t kind;
};

/// The raw form of every list.
struct ListRep {
  void* data;
  uint32_t size;
};

struct OptListRep {
  ListRep list;
  bool present;
};

#define QN_LEAF_INFO(T, K)                                             \
  extern const TypeDesc kLeafDesc_##K;                                 \
  template <>                                                          \
  struct NodeInfo<T> {                                                 \
    static constexpr DescKind kind = DescKind::Leaf;                   \
    static constexpr const TypeDesc* desc() { return &kLeafDesc_##K; } \
  };

QN_LEAF_INFO(Span, Span)
QN_LEAF_INFO(ContextMark, ContextMark)
QN_LEAF_INFO(Atom, Atom)
QN_LEAF_INFO(LiteralAtom, LiteralAtom)
QN_LEAF_INFO(bool, Bool)
QN_LEAF_INFO(double, F64)
QN_LEAF_INFO(BigIntValue, BigInt)

#undef QN_LEAF_INFO

}  // namespace quern
