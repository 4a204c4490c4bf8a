/*
 * Turns Node-API failures into JavaScript errors and manages a counted reference to a value. A
 * failure passed to throw_error gets its code text from status_name and its error object from
 * make_error, unless an exception is already on its way. ValueRef keeps the environment it was
 * created with, because release, which the destructor also runs, takes no arguments.
 */
#include "addon/napi.h"

namespace quern::addon {

std::string_view status_name(napi_status status) {
  // Indexed by the numeric status, so the order must follow napi_status: napi_cancelled is 11 and
  // picks "Cancelled".
  static constexpr std::string_view kNames[] = {
      "Ok",
      "InvalidArg",
      "ObjectExpected",
      "StringExpected",
      "NameExpected",
      "FunctionExpected",
      "NumberExpected",
      "BooleanExpected",
      "ArrayExpected",
      "GenericFailure",
      "PendingException",
      "Cancelled",
      "EscapeCalledTwice",
      "HandleScopeMismatch",
      "CallbackScopeMismatch",
      "QueueFull",
      "Closing",
      "BigintExpected",
      "DateExpected",
      "ArrayBufferExpected",
      "DetachableArraybufferExpected",
      "WouldDeadlock",
      "NoExternalBuffersAllowed",
  };
  // A negative status becomes a huge unsigned number, so the single bound check below covers both
  // ends.
  auto i = static_cast<unsigned>(status);
  return i < std::size(kNames) ? kNames[i] : "Unknown";
}

napi_value make_error(napi_env env, std::string_view code, std::string_view message) {
  napi_value code_value = nullptr;
  napi_value message_value = nullptr;
  napi_value error = nullptr;
  if (napi_create_string_utf8(env, code.data(), code.size(), &code_value) != napi_ok ||
      napi_create_string_utf8(env, message.data(), message.size(), &message_value) != napi_ok ||
      napi_create_error(env, code_value, message_value, &error) != napi_ok) {
    return nullptr;
  }
  return error;
}

void throw_error(napi_env env, const NapiError& e) {
  if (e.status == napi_pending_exception) return;
  bool pending = false;
  // An exception already pending wins: `e` is dropped and the script sees the earlier error.
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) {
    napi_value exception = nullptr;
    if (napi_get_and_clear_last_exception(env, &exception) == napi_ok) napi_throw(env, exception);
    return;
  }
  if (napi_value error = make_error(env, status_name(e.status), e.message)) napi_throw(env, error);
}

bool ValueRef::create(napi_env env, napi_value value) {
  env_ = env;
  status_ = napi_create_reference(env, value, 1, &ref_);
  if (status_ != napi_ok) ref_ = nullptr;
  return status_ == napi_ok;
}

void ValueRef::release() {
  if (ref_ == nullptr) return;
  // The reference dies with the call; a failure to drop it can only leak it, so it is not
  // reported further.
  uint32_t count = 0;
  napi_reference_unref(env_, ref_, &count);
  napi_delete_reference(env_, ref_);
  // Makes a second call harmless, such as the destructor's after an explicit release.
  ref_ = nullptr;
}

}  // namespace quern::addon
