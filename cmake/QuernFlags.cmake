# Compiler settings shared by every target of ours.
add_library(quern_flags INTERFACE)
target_compile_options(quern_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wno-gnu-statement-expression -Wshadow=local -Wnon-virtual-dtor
  -Wimplicit-fallthrough -Wno-trigraphs -Wno-missing-field-initializers)
target_compile_options(quern_flags INTERFACE -fvisibility=hidden -fvisibility-inlines-hidden)

# Our libraries run without exceptions or RTTI; the tests (GoogleTest) keep them.
add_library(quern_lib_flags INTERFACE)
target_link_libraries(quern_lib_flags INTERFACE quern_flags)
target_compile_options(quern_lib_flags INTERFACE -fno-exceptions -fno-rtti)

# Link-time optimisation of the module across the layers, off by default: measured with GCC 12
# on the corpus it made the module a little slower (the lexer's loops are compiled worse once
# the whole program shares one inlining budget), so the release module is built without it.
# When on, only our libraries and the module carry it: the libraries hold both intermediate
# code and ordinary object code (fat LTO objects), so the tests, tools and benchmarks link the
# latter as usual and only the module's link optimises across the layers.
option(QUERN_MODULE_LTO "Link-time optimisation of the module in Release builds (GCC)" OFF)
set(QUERN_LTO_JOBS 4 CACHE STRING "Parallel jobs of the module's link-time optimisation")
set(QUERN_LTO_ACTIVE OFF)
if(QUERN_MODULE_LTO AND CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND NOT QUERN_SANITIZE AND NOT QUERN_FUZZ)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT _quern_lto_ok OUTPUT _quern_lto_out LANGUAGES C CXX)
  if(_quern_lto_ok)
    set(QUERN_LTO_ACTIVE ON)
  else()
    message(STATUS "Link-time optimisation not supported here: the module is built without it")
  endif()
endif()

if(QUERN_SANITIZE)
  target_compile_options(quern_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  target_link_options(quern_flags INTERFACE -fsanitize=address,undefined)
endif()

# Coverage for libFuzzer's guidance and the sanitizers go into every library, so that the
# fuzzer sees and checks the code it drives; only the fuzz targets link libFuzzer's main.
if(QUERN_FUZZ)
  target_compile_options(quern_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer -DQUERN_VERIFY_HINTS
    -Wno-unknown-warning-option)  # clang spells -Wshadow=local differently
  target_link_options(quern_flags INTERFACE -fsanitize=address,undefined)
endif()

# A static library of ours: one per layer.
function(quern_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC quern_lib_flags)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # Private: the code of the targets that link the library is not compiled for LTO.
  if(QUERN_LTO_ACTIVE)
    target_compile_options(${name} PRIVATE -flto=${QUERN_LTO_JOBS} -ffat-lto-objects)
  endif()
endfunction()

# Makes jemalloc the allocator of every allocation in `target`: operator new and delete come from
# quern_allocator, and the C allocation functions are wrapped at link time.
function(quern_use_jemalloc target)
  target_link_libraries(${target} PRIVATE quern_allocator)
  target_link_options(${target} PRIVATE
    -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=free,--wrap=aligned_alloc
    -Wl,--wrap=posix_memalign,--wrap=memalign,--wrap=malloc_usable_size)
endfunction()
