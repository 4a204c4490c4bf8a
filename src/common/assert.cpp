/*
 * Reports a fatal error through one process-wide hook, or stderr when none is set, then aborts.
 */
#include "common/assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace quern {

namespace {
std::atomic<PanicHook> g_hook{nullptr};
}

// Pairs with the acquire load in panic_at, so the hook sees data written before its installation.
void set_panic_hook(PanicHook hook) { g_hook.store(hook, std::memory_order_release); }

void panic_at(std::string_view message, const char* file, int line) {
  if (PanicHook hook = g_hook.load(std::memory_order_acquire)) {
    hook(message, file, line);
  } else {
    std::fprintf(stderr, "quern panicked at %s:%d:\n%.*s\n", file, line,
                 static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
  }
  // Reached even if the hook returns, as [[noreturn]] requires.
  std::abort();
}

void panic(std::string_view message) { panic_at(message, "<unknown>", 0); }

}  // namespace quern
