# The browser build (emcmake cmake -S . -B build-web -G Ninja): WebAssembly without threads,
# with wasm exceptions. What the desktop build takes from the system it makes here: SQLite from
# its amalgamation (sqlite_amalgamation.cmake), nlohmann_json's headers staged on their own.
# Neither tests nor benchmarks nor the desktop window are built.
set(MINIHUB_TESTS OFF CACHE BOOL "Build the tests")
set(MINIHUB_BENCH OFF CACHE BOOL "Build the benchmarks")
set(MINIHUB_DESKTOP OFF CACHE BOOL "Build the desktop window and its web view")

# Exceptions are wasm's own; coroutines' symmetric transfer needs tail calls. libc++ 13 has
# coroutines only in std::experimental (platform/portable/coroutine.h), which clang 14 warns of.
add_compile_options(-fwasm-exceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call -sALLOW_MEMORY_GROWTH=1)

# No threads: an empty Threads::Threads, so that what links it links nothing.
add_library(Threads::Threads INTERFACE IMPORTED)

# nlohmann_json is header-only; its headers are copied out of the system's include folder, so
# that the compiler never sees the system's other (glibc) headers.
find_path(MINIHUB_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
set(staged ${CMAKE_BINARY_DIR}/_deps/include)
file(COPY ${MINIHUB_NLOHMANN_INCLUDE}/nlohmann DESTINATION ${staged})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${staged})

include(${CMAKE_CURRENT_LIST_DIR}/sqlite_amalgamation.cmake)
set(MINIHUB_SQLITE3_LIB minihub_sqlite3)
