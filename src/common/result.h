#pragma once

#include <type_traits>
#include <utility>

namespace quern {

struct Error;

/// The failure of an operation: a boxed syntax error, moved up unchanged to the caller.
struct Failure {
  Error* error;
};

inline Failure fail(Error* error) { return Failure{error}; }

/// The outcome of a parsing operation: its value, or the fatal error that ended it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)), error_(nullptr) {}  // NOLINT: implicit on purpose
  Result(Failure f) : value_(), error_(f.error) {}                // NOLINT
  template <class U>
  requires(std::is_convertible_v<U, T> && !std::is_same_v<std::decay_t<U>, T>) Result(U&& value)
      : value_(std::forward<U>(value)), error_(nullptr) {}  // NOLINT

  bool ok() const { return error_ == nullptr; }
  Error* error() const { return error_; }
  T& value() & { return value_; }
  T&& value() && { return std::move(value_); }

 private:
  T value_;
  Error* error_;
};

/// The outcome of an operation that yields nothing but may fail.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure f) : error_(f.error) {}  // NOLINT

  bool ok() const { return error_ == nullptr; }
  Error* error() const { return error_; }
  void value() const {}

 private:
  Error* error_ = nullptr;
};

}  // namespace quern

/// Evaluates a Result; on failure returns its error from the enclosing function, otherwise
/// yields the value.
#define QN_TRY(expr)                                   \
  __extension__({                                      \
    auto qn_try_result_ = (expr);                      \
    if (__builtin_expect(!qn_try_result_.ok(), 0))     \
      return ::quern::Failure{qn_try_result_.error()}; \
    std::move(qn_try_result_).value();                 \
  })
