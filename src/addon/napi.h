#pragma once

// The small Node-API layer of the add-on: status names, the errors of the binding and how they
// are thrown into JavaScript, and a Buffer reference released on every path.

#define NAPI_VERSION 8
#include <node_api.h>

#include <string_view>

namespace quern::addon {

/// The name of a Node-API status ("InvalidArg"); "Unknown" outside 0 to 22.
std::string_view status_name(napi_status status);

/// A failure of the binding: the status Node-API reported and a fixed message.
struct NapiError {
  napi_status status = napi_generic_failure;
  const char* message = "";
};

/// The outcome of a binding step.
template <class T>
struct Outcome {
  T value{};
  NapiError error{};
  bool ok = true;

  Outcome(T v) : value(v) {}                     // NOLINT: implicit on purpose
  Outcome(NapiError e) : error(e), ok(false) {}  // NOLINT
};

/// Throws `e` into JavaScript: nothing more for PendingException; a pending JavaScript exception
/// is taken and thrown again; otherwise an Error with `code` = the status name and the message.
void throw_error(napi_env env, const NapiError& e);

/// A JavaScript Error with the message and the `code` property; null when one cannot be made.
napi_value make_error(napi_env env, std::string_view code, std::string_view message);

/// Holds a reference of count 1 on a JavaScript value and releases it (unref, then delete) when
/// it ends, on every path.
class ValueRef {
 public:
  ValueRef() = default;
  ValueRef(const ValueRef&) = delete;
  ValueRef& operator=(const ValueRef&) = delete;
  ~ValueRef() { release(); }

  /// Creates the reference; false when Node-API refuses (the status is kept).
  bool create(napi_env env, napi_value value);
  napi_status status() const { return status_; }
  /// Releases the reference now.
  void release();

 private:
  napi_env env_ = nullptr;
  napi_ref ref_ = nullptr;
  napi_status status_ = napi_ok;
};

}  // namespace quern::addon
