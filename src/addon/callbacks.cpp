// The two exported functions: the synchronous check on the JavaScript thread, and the check as
// asynchronous work on the worker pool with a promise that an AbortSignal can cancel while the
// work is still queued.

#include "addon/callbacks.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "check/check.h"
#include "common/utf8.h"

namespace quern::addon {

namespace {

// The Buffer's bytes, decoded (invalid UTF-8 becomes U+FFFD) into the padded text that the
// check reads in place: the one copy of the input.
//
// The Buffer is copied before any JavaScript can run again, so nothing needs to hold it beyond
// the argument itself; a reference is made only to report the errors in their order when the
// value is no Buffer. For any value that napi_get_buffer_info accepts (an object), creating a
// reference cannot fail, so skipping it for those changes no outcome, and it is the costliest
// step of a call on a small file.
Outcome<bool> read_source(napi_env env, napi_value value, PaddedText& text, bool& too_large) {
  void* data = nullptr;
  size_t length = 0;
  if (napi_get_buffer_info(env, value, &data, &length) != napi_ok) {
    ValueRef ref;
    if (!ref.create(env, value)) {
      return NapiError{ref.status(), "Failed to create reference from Buffer"};
    }
    if (napi_status s = napi_get_buffer_info(env, value, &data, &length); s != napi_ok) {
      return NapiError{s, "Failed to get Buffer pointer and length"};
    }
  }
  // Positions are 32-bit: a larger text is refused and answered false.
  too_large = !decode_utf8_lossy(static_cast<const uint8_t*>(data), length, text, UINT32_MAX - 2);
  return true;
}

napi_value boolean(napi_env env, bool b) {
  napi_value out = nullptr;
  if (napi_get_boolean(env, b, &out) != napi_ok) {
    throw_error(env, NapiError{napi_boolean_expected, "Failed to create JavaScript boolean"});
    return nullptr;
  }
  return out;
}

napi_value undefined(napi_env env) {
  napi_value out = nullptr;
  napi_get_undefined(env, &out);
  return out;
}

napi_value fail(napi_env env, const NapiError& e) {
  throw_error(env, e);
  return undefined(env);
}

// ---- Tasks and signals -----------------------------------------------------------------------

// What a signal knows of one task: its queued work and whether the task has settled. Shared by
// the task and the signal's list; both run on the JavaScript thread, so no lock is needed.
struct TaskEntry {
  enum State : uint8_t { Pending = 0, Settled = 1, Aborted = 2 };
  napi_async_work work = nullptr;  // null once the work is deleted
  State state = Pending;
};

// The tasks started with one signal and not settled yet (a settled task leaves the list, so one
// signal serving many calls keeps only those in flight).
struct SignalTasks {
  std::vector<std::shared_ptr<TaskEntry>> entries;

  void remove(const TaskEntry* e) {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::shared_ptr<TaskEntry>& x) { return x.get() == e; }),
                  entries.end());
  }
};

// The signal's list lives in a wrap on the signal object, as a shared pointer: the tasks keep
// the list alive while the signal may be collected.
using SignalHandle = std::shared_ptr<SignalTasks>;

struct AsyncTask {
  PaddedText code;
  bool too_large = false;
  bool answer = false;
  napi_deferred deferred = nullptr;
  napi_async_work work = nullptr;
  std::shared_ptr<TaskEntry> entry;  // with a signal
  SignalHandle signal;
};

void finalize_signal_tasks(napi_env, void* data, void*) { delete static_cast<SignalHandle*>(data); }

napi_value on_abort(napi_env env, napi_callback_info info) {
  napi_value self = nullptr;
  if (napi_get_cb_info(env, info, nullptr, nullptr, &self, nullptr) != napi_ok) {
    return fail(
        env, {napi_generic_failure, "Get callback info in AbortController abort callback failed"});
  }
  void* data = nullptr;
  if (napi_status s = napi_unwrap(env, self, &data); s != napi_ok || data == nullptr) {
    return fail(env,
                {s == napi_ok ? napi_invalid_arg : s, "Unwrap async_task from AbortSignal failed"});
  }
  // Every task of the signal still queued is cancelled; one that already runs or finished is not
  // touched and resolves normally. Settled tasks have left the list, so no freed work handle is
  // ever reached, however often the event fires.
  SignalHandle tasks = *static_cast<SignalHandle*>(data);
  for (const std::shared_ptr<TaskEntry>& e : tasks->entries) {
    if (e->state != TaskEntry::Pending || e->work == nullptr) continue;
    if (napi_cancel_async_work(env, e->work) == napi_ok) e->state = TaskEntry::Aborted;
  }
  napi_value out = nullptr;
  if (napi_get_undefined(env, &out) != napi_ok) {
    return fail(env,
                {napi_generic_failure, "Get undefined in AbortSignal::on_abort callback failed"});
  }
  return out;
}

// Adds the task to the list kept on the signal and makes our handler the signal's `onabort`.
Outcome<bool> attach_signal(napi_env env, napi_value signal, AsyncTask& task) {
  void* data = nullptr;
  SignalHandle* handle = nullptr;
  if (napi_unwrap(env, signal, &data) == napi_ok && data != nullptr) {
    handle = static_cast<SignalHandle*>(data);
  } else {
    handle = new SignalHandle(std::make_shared<SignalTasks>());
    if (napi_wrap(env, signal, handle, finalize_signal_tasks, nullptr, nullptr) != napi_ok) {
      delete handle;
      return NapiError{napi_object_expected, "Wrap AbortSignal failed"};
    }
  }
  task.signal = *handle;
  task.entry = std::make_shared<TaskEntry>();
  task.signal->entries.push_back(task.entry);
  napi_value handler = nullptr;
  if (napi_status s = napi_create_function(env, "onabort", 7, on_abort, nullptr, &handler);
      s != napi_ok) {
    return NapiError{s, "Wrap AbortSignal failed"};
  }
  if (napi_status s = napi_set_named_property(env, signal, "onabort", handler); s != napi_ok) {
    return NapiError{s, "Wrap AbortSignal failed"};
  }
  return true;
}

void execute(napi_env, void* data) {
  // On a worker thread: only the task's own copy of the text is read.
  auto* task = static_cast<AsyncTask*>(data);
  // The text stays with the task and is freed with it on the JavaScript thread, which
  // allocated it.
  task->answer = !task->too_large && parse_and_check(task->code);
}

void complete(napi_env env, napi_status status, void* data) {
  std::unique_ptr<AsyncTask> task(static_cast<AsyncTask*>(data));
  if (status == napi_cancelled) {
    napi_value error = make_error(env, "Cancelled", "AbortError");
    napi_value name = nullptr;
    if (error == nullptr || napi_create_string_utf8(env, "AbortError", 10, &name) != napi_ok ||
        napi_set_named_property(env, error, "name", name) != napi_ok ||
        napi_reject_deferred(env, task->deferred, error) != napi_ok) {
      throw_error(env, {napi_generic_failure, "Reject AbortError failed"});
    }
  } else if (status == napi_ok) {
    napi_value answer = nullptr;
    if (napi_get_boolean(env, task->answer, &answer) != napi_ok ||
        napi_resolve_deferred(env, task->deferred, answer) != napi_ok) {
      throw_error(env, {napi_generic_failure, "Resolve promise failed"});
    }
  } else {
    napi_value error = make_error(env, status_name(status), "Reject promise failed");
    if (error == nullptr || napi_reject_deferred(env, task->deferred, error) != napi_ok) {
      throw_error(env, {status, "Reject promise failed"});
    }
  }
  if (task->entry) {
    task->entry->state = status == napi_cancelled ? TaskEntry::Aborted : TaskEntry::Settled;
    task->entry->work = nullptr;
    task->signal->remove(task->entry.get());
  }
  if (napi_delete_async_work(env, task->work) != napi_ok) {
    throw_error(env, {napi_generic_failure, "Delete async work failed"});
  }
}

}  // namespace

napi_value is_react_compiler_required_sync(napi_env env, napi_callback_info info) {
  size_t argc = 1;
  napi_value argv[1] = {nullptr};
  if (napi_status s = napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr); s != napi_ok) {
    return fail(env, {s, "Failed to initialize napi function call."});
  }
  if (argc < 1) argv[0] = undefined(env);
  PaddedText text;
  bool too_large = false;
  Outcome<bool> read = read_source(env, argv[0], text, too_large);
  if (!read.ok) return fail(env, read.error);
  bool answer = !too_large && parse_and_check(text);
  return boolean(env, answer);
}

napi_value is_react_compiler_required(napi_env env, napi_callback_info info) {
  size_t argc = 2;
  napi_value argv[2] = {nullptr, nullptr};
  if (napi_status s = napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr); s != napi_ok) {
    return fail(env, {s, "Failed to initialize napi function call."});
  }
  napi_value undef = undefined(env);
  if (argc < 1) argv[0] = undef;
  if (argc < 2) argv[1] = undef;

  auto task = std::make_unique<AsyncTask>();
  // The text is copied: the Buffer may change or go once the call returns.
  Outcome<bool> read = read_source(env, argv[0], task->code, task->too_large);
  if (!read.ok) return fail(env, read.error);

  napi_valuetype type = napi_undefined;
  if (napi_status s = napi_typeof(env, argv[1], &type); s != napi_ok) {
    return fail(env, {s, "Failed to read the optional AbortSignal argument"});
  }
  // undefined, null or nothing: no signal. Whether the signal has already fired is not looked
  // at: the work is queued either way.
  if (type != napi_undefined && type != napi_null) {
    Outcome<bool> attached = attach_signal(env, argv[1], *task);
    if (!attached.ok) {
      if (task->entry) task->signal->remove(task->entry.get());
      return fail(env, attached.error);
    }
  }

  napi_value resource_name = nullptr;
  if (napi_create_string_utf8(env, "isReactCompilerRequired", NAPI_AUTO_LENGTH, &resource_name) !=
      napi_ok) {
    return fail(env, {napi_generic_failure, "Get undefined failed in async_work::run"});
  }
  napi_value promise = nullptr;
  if (napi_status s = napi_create_promise(env, &task->deferred, &promise); s != napi_ok) {
    if (task->entry) task->signal->remove(task->entry.get());
    return fail(env, {s, "Create promise failed in async_work::run"});
  }
  if (napi_status s = napi_create_async_work(env, nullptr, resource_name, execute, complete,
                                             task.get(), &task->work);
      s != napi_ok) {
    if (task->entry) task->signal->remove(task->entry.get());
    return fail(env, {s, "Create async work failed in async_work::run"});
  }
  if (task->entry) task->entry->work = task->work;
  if (napi_status s = napi_queue_async_work(env, task->work); s != napi_ok) {
    if (task->entry) task->signal->remove(task->entry.get());
    napi_delete_async_work(env, task->work);
    return fail(env, {s, "Queue async work failed in async_work::run"});
  }
  task.release();  // owned by the work until its completion runs
  return promise;
}

}  // namespace quern::addon
