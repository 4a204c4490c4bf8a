// Module registration: the registries of exports and classes, filled by load-time constructors,
// and the module entry that turns them into properties of `exports`.

#include <cstdlib>
#include <cstring>

#include "addon/callbacks.h"
#include "addon/napi.h"

namespace quern::addon {

void install_panic_hook_if_asked();

namespace {

using Creator = Outcome<napi_value> (*)(napi_env env);

struct ExportEntry {
  const char* name;
  Creator create;
};

struct ClassEntry {
  const char* name;
};

// Filled before the module entry runs; a few entries, no allocation.
struct Registry {
  ExportEntry exports[4];
  size_t export_count = 0;
  ClassEntry classes[2];
  size_t class_count = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}

Outcome<napi_value> create_function(napi_env env, const char* name, napi_callback cb,
                                    const char* failure) {
  napi_value fn = nullptr;
  napi_status s = napi_create_function(env, name, std::strlen(name), cb, nullptr, &fn);
  if (s != napi_ok) return NapiError{s, failure};
  return fn;
}

Outcome<napi_value> create_async(napi_env env) {
  return create_function(env, "isReactCompilerRequired", is_react_compiler_required,
                         "Failed to register function `is_react_compiler_required`");
}

Outcome<napi_value> create_sync(napi_env env) {
  return create_function(env, "isReactCompilerRequiredSync", is_react_compiler_required_sync,
                         "Failed to register function `is_react_compiler_required_sync`");
}

// The constructor of a class that has none: `new` always throws, without a code.
napi_value no_constructor(napi_env env, napi_callback_info) {
  napi_throw_error(env, nullptr, "Class contains no `constructor`, can not new it!");
  return nullptr;
}

// In this order: the task class, the asynchronous function, the synchronous function; then the
// diagnostic hook, when asked for.
__attribute__((constructor)) void register_exports() {
  Registry& r = registry();
  r.classes[r.class_count++] = {"IsReactCompilerRequiredTask"};
  r.exports[r.export_count++] = {"isReactCompilerRequired", create_async};
  r.exports[r.export_count++] = {"isReactCompilerRequiredSync", create_sync};
  install_panic_hook_if_asked();
}

}  // namespace

}  // namespace quern::addon

extern "C" {

__attribute__((visibility("default"))) int32_t node_api_module_get_api_version_v1() {
  return NAPI_VERSION;
}

// Every registered export is created and set first, then every class; a failure is thrown into
// JavaScript and the remaining entries are still processed.
__attribute__((visibility("default"))) napi_value napi_register_module_v1(napi_env env,
                                                                          napi_value exports) {
  using namespace quern::addon;
  Registry& r = registry();
  for (size_t i = 0; i < r.export_count; i++) {
    const ExportEntry& e = r.exports[i];
    Outcome<napi_value> fn = e.create(env);
    if (!fn.ok) {
      throw_error(env, fn.error);
      continue;
    }
    if (napi_status s = napi_set_named_property(env, exports, e.name, fn.value); s != napi_ok) {
      throw_error(env, {s, "Failed to set the export"});
    }
  }
  for (size_t i = 0; i < r.class_count; i++) {
    const ClassEntry& c = r.classes[i];
    napi_value cls = nullptr;
    napi_status s = napi_define_class(env, c.name, std::strlen(c.name), no_constructor, nullptr, 0,
                                      nullptr, &cls);
    if (s == napi_ok) s = napi_set_named_property(env, exports, c.name, cls);
    if (s != napi_ok) throw_error(env, {s, "Failed to define the class"});
  }
  return exports;
}

}  // extern "C"
