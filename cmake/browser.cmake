# The browser build (emcmake cmake -S . -B build-web -G Ninja): WebAssembly without threads,
# with wasm exceptions. What the desktop build takes from the system it makes here: SQLite from
# its amalgamation (sqlite_amalgamation.cmake), nlohmann_json's headers staged on their own,
# googletest from Debian's sources. The program and the unit tests are also built as node
# programs on the real file system (minihub_node_program), which is how ctest runs them here;
# neither benchmarks nor the desktop window are built.
set(MINIHUB_BENCH OFF CACHE BOOL "Build the benchmarks")
set(MINIHUB_DESKTOP OFF CACHE BOOL "Build the desktop window and its web view")

# Exceptions are wasm's own; coroutines' symmetric transfer needs tail calls. libc++ 13 has
# coroutines only in std::experimental (platform/portable/coroutine.h), which clang 14 warns of.
add_compile_options(-fwasm-exceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call -sALLOW_MEMORY_GROWTH=1)

# emscripten's optimizer of the JavaScript it writes (a node script) needs Debian's node
# modules (acorn), which node finds only through NODE_PATH.
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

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

# ctest runs the programs through node. emscripten 3.1.6's loader fetches the .wasm with node
# 20's fetch() unless that is off.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch CACHE STRING
    "How programs of this build run" FORCE)

# minihub_node_program(<target>): the target runs under node on the machine's own file system
# (content/, --data, --script, a test's temporary files), sees the process's environment
# variables and exits with its status.
function(minihub_node_program target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/cmake/node_environment.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/cmake/node_environment.js)
endfunction()

if(MINIHUB_TESTS)
  # googletest from the sources Debian ships with it (libgtest-dev, /usr/src/googletest).
  find_path(MINIHUB_GOOGLETEST_SOURCE googletest/CMakeLists.txt PATHS /usr/src/googletest
            NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${MINIHUB_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/_deps/googletest
                   EXCLUDE_FROM_ALL SYSTEM)
  # (It names its targets GTest::gtest, GTest::gmock, GTest::gtest_main itself.)

  # Test binaries not built here, and why (none at present). Two are built with less than the
  # desktop's: minihub_assets_test without the comparison of clip lengths with libsndfile's
  # reading (no libsndfile here), minihub_net_test with the HTTP dates only (the libcurl client
  # and its local server are the desktop's; node has no such sockets).
  set(MINIHUB_NATIVE_ONLY_TESTS)

  # Unit tests that cannot run under node, each with the reason: most need real threads or
  # processes. (A gtest filter: Suite.Name patterns joined by ':'.)
  set(MINIHUB_NODE_SKIPPED_TESTS
    # Subscribers added and removed from several threads at once.
    EventConcurrencyTest.*
    # Check that work ran on another thread than the frame's, by the thread's id.
    SceneManagerTest.ABackgroundLoadPreparesOnAWorkerAndBuildsOnTheFrameThread
    AnalyticsTest.ReadyDependenciesConfigureTheSdkAndRaiseReadinessOnAWorker
    DynamicLinkGeneratorTest.IncomingLinksAreReadOnTheLinkServiceThread
    DynamicLinkGeneratorTest.ConcurrentLinksAndFrameThreadReadsShareTheState
    SimulatedAnalyticsSdkTest.CheckReportsTheConfiguredStatusOnAWorker
    # Talk to a local HTTP server on a thread of its own (and node has no such sockets).
    InternetTimeTest.*
    # Fork a child process and kill it mid-write.
    SqliteStoreTest.AKilledWriterLosesNoWriteThatReturned
    SqliteStoreTest.AProcessKilledInsideATransactionLeavesNoneOfItsWrites
    PurchasesKillSoakTest.*
    # A full disk is acted out with a file size limit, which node does not have.
    SqliteStoreTest.AStoreOnAFullDiskShowsItsValues
    # emscripten's flock() locks nothing between programs.
    SqliteStoreTest.ASecondStoreOnTheSameFileOpensReadOnly
    # The checkpointer's thread (without threads a write checkpoints as it goes).
    SqliteStoreTest.APauseInWritesFoldsAndEmptiesTheLog
    # emscripten's C library gives another errno (File exists, not Not a directory).
    SqliteStoreTest.AnUnopenablePathKeepsValuesInMemoryAndSaysSo
  )
  list(JOIN MINIHUB_NODE_SKIPPED_TESTS ":" MINIHUB_NODE_SKIPPED_FILTER)
endif()

# What the page downloads against how fast it runs: the web preset builds at -O2 (as fast as
# -O3 here, 2% smaller), while -Os would make the program a fifth smaller but its sessions
# 2-3 times slower. Code that runs seldom is built for size instead: SQLite (its queries are
# few, the store keeps its values in memory) and any library listed here.
set(MINIHUB_WEB_SIZE_LIBS minihub_sqlite3 CACHE STRING
    "Libraries the browser build optimises for size (-Os) rather than speed")
function(minihub_web_size_libs)
  foreach(lib ${MINIHUB_WEB_SIZE_LIBS})
    if(TARGET ${lib})
      target_compile_options(${lib} PRIVATE -Os)
    endif()
  endforeach()
endfunction()
