# jemalloc 5.3.0 from Debian's source package, built once per build tree.
#
# Debian's binary libjemalloc uses initial-exec TLS, which a module that Node opens at run time
# cannot load ("cannot allocate memory in static TLS block"). So we build it ourselves: symbol
# prefix _rjem_ (it reads _RJEM_MALLOC_CONF and never replaces the host's malloc), no initial-exec
# TLS, static, position-independent.
include(ExternalProject)

set(QUERN_JEMALLOC_VERSION 5.3.0-1)
set(_jem_root ${CMAKE_BINARY_DIR}/_deps/jemalloc)
set(_jem_lib ${_jem_root}/install/lib/libjemalloc_pic.a)

# A cross build configures jemalloc for the target (the toolchain file names the triple).
set(_jem_host)
if(CMAKE_CROSSCOMPILING)
  set(_jem_host --host=${QUERN_CROSS_TRIPLE} CC=${CMAKE_C_COMPILER})
endif()

ExternalProject_Add(jemalloc_build
  PREFIX ${_jem_root}
  DOWNLOAD_COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-jemalloc ${QUERN_JEMALLOC_VERSION} ${_jem_root}/src/jemalloc_build
  CONFIGURE_COMMAND <SOURCE_DIR>/configure --with-jemalloc-prefix=_rjem_ --disable-initial-exec-tls
    --disable-cxx --disable-shared --enable-static --prefix=${_jem_root}/install ${_jem_host}
    CFLAGS=-O2\ -fPIC
  BUILD_COMMAND make -j build_lib_static
  INSTALL_COMMAND make install_include install_lib_static
  BUILD_IN_SOURCE ON
  BUILD_BYPRODUCTS ${_jem_lib}
  LOG_DOWNLOAD ON LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)

file(MAKE_DIRECTORY ${_jem_root}/install/include)
add_library(jemalloc STATIC IMPORTED GLOBAL)
set_target_properties(jemalloc PROPERTIES
  IMPORTED_LOCATION ${_jem_lib}
  INTERFACE_INCLUDE_DIRECTORIES ${_jem_root}/install/include
  INTERFACE_LINK_LIBRARIES "pthread;dl")
add_dependencies(jemalloc jemalloc_build)
