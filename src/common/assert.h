#pragma once

#include <string_view>

namespace quern {

/// Stops the process after an internal invariant failed. The message goes to the installed
/// panic hook, or to standard error when there is none; then the process aborts.
[[noreturn]] void panic(std::string_view message);

/// Receives the panic message before the process aborts (the add-on's diagnostic hook).
using PanicHook = void (*)(std::string_view message, const char* file, int line);

/// Installs `hook` for every later panic; nullptr restores the standard report.
void set_panic_hook(PanicHook hook);

[[noreturn]] void panic_at(std::string_view message, const char* file, int line);

}  // namespace quern

/// Checks an internal invariant that no input can break.
#define QN_ASSERT(cond, msg)                                                        \
  do {                                                                              \
    if (__builtin_expect(!(cond), 0)) ::quern::panic_at((msg), __FILE__, __LINE__); \
  } while (0)

/// Marks code that no input reaches.
#define QN_UNREACHABLE(msg) ::quern::panic_at((msg), __FILE__, __LINE__)
