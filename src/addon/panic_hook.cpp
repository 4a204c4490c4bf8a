// The diagnostic panic hook: with QUERN_DEBUG=1 at load time, a failed internal assertion
// prints its report and a backtrace on standard output before the process aborts.

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/assert.h"
#include "common/debug_fmt.h"

namespace quern::addon {

namespace {

// "0: 0x7f... symbol+0x12 (module)", one line per frame.
std::string capture_backtrace() {
  // Deeper stacks are cut off at 128 frames.
  void* frames[128];
  int n = backtrace(frames, 128);
  std::string out = "[";
  // Holds only numbers and addresses; symbol and module names have no length limit and are
  // appended to the string directly.
  char buf[64];
  for (int i = 0; i < n; i++) {
    out += "\n    ";
    std::snprintf(buf, sizeof buf, "%d: %p", i, frames[i]);
    out += buf;
    Dl_info info;
    // Zero means the address lies in no loaded object; the line then ends after the index and
    // address.
    if (dladdr(frames[i], &info) != 0) {
      if (info.dli_sname != nullptr) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        out += " - ";
        // Names that are not mangled C++, such as C functions, fail to demangle and are printed as
        // they stand.
        out += status == 0 && demangled != nullptr ? demangled : info.dli_sname;
        std::free(demangled);
        // Distance from the start of the symbol: a frame at 0x5012 in a symbol at 0x5000 gives
        // "+0x12".
        std::snprintf(buf, sizeof buf, "+%#lx",
                      static_cast<unsigned long>(static_cast<const char*>(frames[i]) -
                                                 static_cast<const char*>(info.dli_saddr)));
        out += buf;
      }
      if (info.dli_fname != nullptr) {
        out += " (";
        out += info.dli_fname;
        // Distance from the module's load address, which stays the same between runs even when the
        // module is loaded elsewhere.
        std::snprintf(buf, sizeof buf, "+%#lx",
                      static_cast<unsigned long>(static_cast<const char*>(frames[i]) -
                                                 static_cast<const char*>(info.dli_fbase)));
        out += buf;
        out += ')';
      }
    }
  }
  out += n > 0 ? "\n]" : "]";
  return out;
}

void report(std::string_view message, const char* file, int line) {
  std::string out = "Panic: PanicHookInfo { payload: ";
  debug_str(message, out);
  out += ", location: Location { file: ";
  debug_str(file, out);
  out += ", line: ";
  out += std::to_string(line);
  out += " }, can_unwind: false, force_no_backtrace: false }\nBacktrace: ";
  out += capture_backtrace();
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  // Aborting does not flush stdio buffers, so without this the report could be lost.
  std::fflush(stdout);
}

}  // namespace

// Runs from the load-time constructor register_exports, so changing the variable after loading has
// no effect.
void install_panic_hook_if_asked() {
  // Only the exact value "1" installs the hook.
  const char* v = std::getenv("QUERN_DEBUG");
  if (v != nullptr && std::strcmp(v, "1") == 0) set_panic_hook(report);
}

}  // namespace quern::addon
