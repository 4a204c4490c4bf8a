#pragma once

// Generic operations on nodes, driven by the descriptors of the schema: the structural debug
// rendering and deep copy. Both walk with an explicit stack of their own, so a tree of any depth
// is safe.

#include <string>

#include "ast/ast.h"
#include "common/arena.h"

namespace quern {

/// Appends the debug rendering of the value at `value`, of type `type` held as `storage`.
void render_value(const TypeDesc* type, Storage storage, const void* value, std::string& out);

/// Deep-copies, in place, everything the value at `value` owns: `value` holds a shallow copy of
/// a node (its pointers still lead into the original tree); afterwards it owns a copy of its own.
void deep_copy_in_place(Arena& arena, const TypeDesc* type, Storage storage, void* value);

/// Appends the debug rendering of any node, union, enum or leaf value.
template <class T>
void debug_fmt(const T& value, std::string& out) {
  render_value(NodeInfo<T>::desc(), Storage::VAL, &value, out);
}

template <class T>
std::string render_debug(const T& value) {
  std::string out;
  debug_fmt(value, out);
  return out;
}

/// The structural debug renderings used in the parser's messages and error records.
inline std::string render_expr_debug(const Expr& e) { return render_debug(e); }
inline std::string render_pat_debug(const Pat& p) { return render_debug(p); }

/// A copy of a node, union or list that shares nothing owned with the original (atoms are
/// shared: their texts are immutable and live as long as the parse).
template <class T>
T deep_copy(Arena& arena, const T& value) {
  T copy = value;
  deep_copy_in_place(arena, NodeInfo<T>::desc(), Storage::VAL, &copy);
  return copy;
}

template <class T>
List<T> deep_copy(Arena& arena, const List<T>& list) {
  List<T> copy = list;
  deep_copy_in_place(arena, NodeInfo<T>::desc(), Storage::LIST, &copy);
  return copy;
}

/// A copy of a struct in a new allocation of its own.
template <class T>
T* deep_copy_box(Arena& arena, const T* node) {
  T* copy = arena.make<T>(*node);
  deep_copy_in_place(arena, NodeInfo<T>::desc(), Storage::VAL, copy);
  return copy;
}

/// The source text of a text-enum member ("==" for BinaryOp::LooseEq), or the name of a
/// unit-enum member ("Evaluation").
template <class E>
const char* enum_text(E value) {
  return NodeInfo<E>::desc()->texts[static_cast<uint8_t>(value)];
}

}  // namespace quern
