#pragma once

// Results of the tree's unions and lists in 16 bytes. A Result<T> of the general form holds the
// value and an error pointer beside it: 24 bytes for a union value or a list, which the calling
// convention returns through memory, where the caller reads back in wide loads what the callee
// stored field by field. Every level of the expression grammar paid that stall. Here the failure
// lives in the value's own bits (a kind or a size that no value has), so these results come
// back in two registers. Included by parser.h before any production is declared: every parser
// unit sees the same form of each result.

#include <cstdint>
#include <type_traits>
#include <utility>

#include "ast/ast.h"
#include "common/result.h"

namespace quern {

template <class T>
concept TreeUnion = NodeInfo<T>::kind == DescKind::Union;

/// The result of a production that gives a union value: the value, or a failure in the value's
/// place (the payload pointer holds the Error, the tag a kind that no variant has).
template <class T>
requires TreeUnion<T>
class [[nodiscard]] Result<T> {
  static_assert(sizeof(T) == 2 * sizeof(void*) && std::is_trivially_copyable_v<T>);

 public:
  Result(T value) : value_(value) {}  // NOLINT: implicit on purpose
  Result(Failure f) {                 // NOLINT
    value_.ptr = f.error;
    value_.kind = kFailed;
  }
  template <class U>
  requires(std::is_convertible_v<U, T> && !std::is_same_v<std::decay_t<U>, T>) Result(U&& value)
      : value_(std::forward<U>(value)) {}  // NOLINT

  bool ok() const { return value_.kind != kFailed; }
  Error* error() const { return ok() ? nullptr : static_cast<Error*>(value_.ptr); }
  T& value() & { return value_; }
  T&& value() && { return std::move(value_); }

 private:
  static constexpr typename T::Kind kFailed = static_cast<typename T::Kind>(0xFF);
  T value_;
};

/// The result of a production that gives a list: the list, or a failure in its place (the data
/// pointer holds the Error, the size is one that no list reaches).
template <class T>
class [[nodiscard]] Result<List<T>> {
 public:
  Result(List<T> value) : value_(value) {}  // NOLINT: implicit on purpose
  Result(Failure f) {                       // NOLINT
    value_.data = reinterpret_cast<T*>(f.error);
    value_.size = kFailed;
  }

  bool ok() const { return value_.size != kFailed; }
  Error* error() const { return ok() ? nullptr : reinterpret_cast<Error*>(value_.data); }
  List<T>& value() & { return value_; }
  List<T>&& value() && { return std::move(value_); }

 private:
  static constexpr uint32_t kFailed = UINT32_MAX;
  List<T> value_;
};

}  // namespace quern
