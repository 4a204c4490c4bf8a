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

if(QUERN_SANITIZE)
  target_compile_options(quern_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  target_link_options(quern_flags INTERFACE -fsanitize=address,undefined)
endif()

# A static library of ours: one per layer.
function(quern_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC quern_lib_flags)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# Makes jemalloc the allocator of every allocation in `target`: operator new and delete come from
# quern_allocator, and the C allocation functions are wrapped at link time.
function(quern_use_jemalloc target)
  target_link_libraries(${target} PRIVATE quern_allocator)
  target_link_options(${target} PRIVATE
    -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=free,--wrap=aligned_alloc
    -Wl,--wrap=posix_memalign,--wrap=memalign,--wrap=malloc_usable_size)
endfunction()
