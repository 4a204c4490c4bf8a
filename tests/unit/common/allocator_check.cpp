// Shows that allocations of an image linked with quern_use_jemalloc are served by jemalloc: the
// calling thread's allocation counter of jemalloc grows by what operator new and malloc take.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int _rjem_mallctl(const char* name, void* oldp, size_t* oldlenp, void* newp,
                             size_t newlen);

namespace {

uint64_t thread_allocated() {
  uint64_t value = 0;
  size_t len = sizeof value;
  if (_rjem_mallctl("thread.allocated", &value, &len, nullptr, 0) != 0) {
    std::fprintf(stderr, "mallctl thread.allocated failed\n");
    std::exit(1);
  }
  return value;
}

int failures = 0;

void check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) failures++;
}

}  // namespace

int main() {
  uint64_t before = thread_allocated();
  char* a = new char[100000];
  std::memset(a, 1, 100000);
  uint64_t after_new = thread_allocated();
  check(after_new - before >= 100000, "operator new is served by jemalloc");

  void* b = std::malloc(200000);
  std::memset(b, 2, 200000);
  uint64_t after_malloc = thread_allocated();
  check(after_malloc - after_new >= 200000, "malloc is served by jemalloc");

  b = std::realloc(b, 400000);
  check(b != nullptr && thread_allocated() - after_malloc >= 400000,
        "realloc is served by jemalloc");

  std::free(b);
  delete[] a;
  return failures == 0 ? 0 : 1;
}
