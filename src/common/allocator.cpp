// Makes jemalloc the allocator of the image this object is linked into.
//
// jemalloc is built with the prefix _rjem_, so it never replaces the host's malloc. Instead the
// replaceable operator new and delete are defined here, and the C allocation functions are
// reached through the linker's --wrap option (see quern_use_jemalloc in cmake/QuernFlags.cmake),
// which redirects every reference to malloc, free and their kin inside the image, the statically
// linked C++ runtime included, to the __wrap_ functions below.
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
void* _rjem_malloc(size_t size);
void* _rjem_calloc(size_t n, size_t size);
void* _rjem_realloc(void* p, size_t size);
void _rjem_free(void* p);
void* _rjem_aligned_alloc(size_t align, size_t size);
int _rjem_posix_memalign(void** out, size_t align, size_t size);
void* _rjem_memalign(size_t align, size_t size);
void* _rjem_mallocx(size_t size, int flags);
void _rjem_sdallocx(void* p, size_t size, int flags);
size_t _rjem_malloc_usable_size(void* p);
}

namespace {

// MALLOCX_ALIGN(a) for a power of two: the index of its lowest set bit.
inline int align_flag(size_t align) { return __builtin_ctzl(align); }

[[noreturn]] void out_of_memory() {
  // The parser and everything else assume that allocation succeeds.
  std::abort();
}

inline void* must(void* p) {
  if (p == nullptr) out_of_memory();
  return p;
}

}  // namespace

void* operator new(size_t size) { return must(_rjem_malloc(size ? size : 1)); }
void* operator new[](size_t size) { return must(_rjem_malloc(size ? size : 1)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return _rjem_malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return _rjem_malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t align) {
  return must(_rjem_mallocx(size ? size : 1, align_flag(static_cast<size_t>(align))));
}
void* operator new[](size_t size, std::align_val_t align) {
  return must(_rjem_mallocx(size ? size : 1, align_flag(static_cast<size_t>(align))));
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return _rjem_mallocx(size ? size : 1, align_flag(static_cast<size_t>(align)));
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return _rjem_mallocx(size ? size : 1, align_flag(static_cast<size_t>(align)));
}

void operator delete(void* p) noexcept { _rjem_free(p); }
void operator delete[](void* p) noexcept { _rjem_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { _rjem_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { _rjem_free(p); }
void operator delete(void* p, size_t size) noexcept {
  if (p) _rjem_sdallocx(p, size ? size : 1, 0);
}
void operator delete[](void* p, size_t size) noexcept {
  if (p) _rjem_sdallocx(p, size ? size : 1, 0);
}
void operator delete(void* p, std::align_val_t align) noexcept {
  if (p) _rjem_sdallocx(p, _rjem_malloc_usable_size(p), align_flag(static_cast<size_t>(align)));
}
void operator delete[](void* p, std::align_val_t align) noexcept {
  if (p) _rjem_sdallocx(p, _rjem_malloc_usable_size(p), align_flag(static_cast<size_t>(align)));
}
void operator delete(void* p, size_t size, std::align_val_t align) noexcept {
  if (p) _rjem_sdallocx(p, size ? size : 1, align_flag(static_cast<size_t>(align)));
}
void operator delete[](void* p, size_t size, std::align_val_t align) noexcept {
  if (p) _rjem_sdallocx(p, size ? size : 1, align_flag(static_cast<size_t>(align)));
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { _rjem_free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { _rjem_free(p); }

extern "C" {
void* __wrap_malloc(size_t size) { return _rjem_malloc(size); }
void* __wrap_calloc(size_t n, size_t size) { return _rjem_calloc(n, size); }
void* __wrap_realloc(void* p, size_t size) { return _rjem_realloc(p, size); }
void __wrap_free(void* p) { _rjem_free(p); }
void* __wrap_aligned_alloc(size_t align, size_t size) { return _rjem_aligned_alloc(align, size); }
int __wrap_posix_memalign(void** out, size_t align, size_t size) {
  return _rjem_posix_memalign(out, align, size);
}
void* __wrap_memalign(size_t align, size_t size) { return _rjem_memalign(align, size); }
size_t __wrap_malloc_usable_size(void* p) { return _rjem_malloc_usable_size(p); }
}
