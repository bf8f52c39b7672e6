# CTest labels, given in one place for every test: `ctest -L threads` and the like replace name
# patterns in scripts.
#   unit     a unit test of a test binary (GoogleTest), and the co_await checks
#   session  a session script against its expected transcript (tests/sessions)
#   window   needs a display (skips without one; CI runs these again under xvfb-run)
#   browser  runs headless Chromium (skips without it)
#   threads  runs work on more than one thread (CI runs these under ThreadSanitizer)
#   slow     takes many seconds; ctest starts these first (COST), `ctest -LE slow` leaves them out
#   install  configures and builds a project against the installed tree
# The unit tests are discovered at test time (gtest_discover_tests): their labels are set then,
# by a script per test binary that matches the names below.

# Suite.Name patterns (one regular expression each).
set(MINIHUB_THREADS_TESTS_REGEX "Concurren|Thread|WorkerPool|SqliteStore|KeyValueStore|Analytics")
set(MINIHUB_WINDOW_TESTS_REGEX "GtkWebView|DesktopWindow")
# Those that take more than about five seconds on a quiet machine.
set(MINIHUB_SLOW_TESTS_REGEX
  "SqliteStoreTest\\.(AStoreLockedByAnotherProgram|AKilledWriter|AProcessKilled|APauseInWrites)|GtkWebView|DesktopWindow")

# The test binaries with a test named for threads: `cmake --build B --target minihub_threads_tests`
# builds these only (what the ThreadSanitizer build needs).
if(MINIHUB_TESTS AND NOT TARGET minihub_threads_tests)
  add_custom_target(minihub_threads_tests)
endif()

# minihub_label_tests(<test binary>): called for every binary whose tests gtest_discover_tests
# registers (minihub_discover_tests).
function(minihub_label_tests name)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${script}
    "# Labels of ${name}'s tests (written by CMake from cmake/test_labels.cmake).\n"
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  set(labels unit)\n"
    "  set(cost 0)\n"
    "  if(test MATCHES [=[${MINIHUB_THREADS_TESTS_REGEX}]=])\n"
    "    list(APPEND labels threads)\n"
    "  endif()\n"
    "  if(test MATCHES [=[${MINIHUB_WINDOW_TESTS_REGEX}]=])\n"
    "    list(APPEND labels window)\n"
    "  endif()\n"
    "  if(test MATCHES [=[${MINIHUB_SLOW_TESTS_REGEX}]=])\n"
    "    list(APPEND labels slow)\n"
    "    set(cost 1000)\n"
    "  endif()\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"\${labels}\" COST \${cost})\n"
    "endforeach()\n")
  # After gtest_discover_tests' own include file, which sets <name>_TESTS.
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})

  # A binary with a test named for threads joins minihub_threads_tests (read from its sources).
  get_target_property(sources ${name} SOURCES)
  get_target_property(dir ${name} SOURCE_DIR)
  foreach(source ${sources})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${dir}/${source})
    endif()
    if(NOT source MATCHES "\\.cpp$" OR NOT EXISTS ${source})
      continue()
    endif()
    file(STRINGS ${source} lines REGEX "^ *(TYPED_)?TEST(_F|_P)?\\(")
    foreach(line ${lines})
      string(REGEX REPLACE "^[^(]*\\( *([A-Za-z0-9_]+) *, *([A-Za-z0-9_]+).*" "\\1.\\2" test "${line}")
      if(test MATCHES "${MINIHUB_THREADS_TESTS_REGEX}")
        add_dependencies(minihub_threads_tests ${name})
        return()
      endif()
    endforeach()
  endforeach()
endfunction()

# Labels of the tests that add_test made, by their names' first word (session.NAME, ...), for
# every folder under <dir>; written to <script>, which CTest must read after those folders'
# tests (cmake/labels). Tests of other names keep what their folder gave them.
function(minihub_label_added_tests dir script)
  set(lines "")
  minihub_collect_added_test_labels(${dir} lines)
  file(WRITE ${script} "# Labels of the tests that add_test made (written by CMake).\n${lines}")
endfunction()

function(minihub_collect_added_test_labels dir out)
  set(lines "${${out}}")
  get_property(tests DIRECTORY ${dir} PROPERTY TESTS)
  foreach(test ${tests})
    set(properties "")
    if(test MATCHES "^session\\.")
      set(properties "LABELS session")
    elseif(test MATCHES "^(co_await|content)\\.")
      set(properties "LABELS unit")
    elseif(test MATCHES "^webgames\\.")
      set(properties "LABELS \"browser;slow\" COST 1000")
    endif()
    if(properties)
      string(APPEND lines "set_tests_properties([=[${test}]=] PROPERTIES ${properties})\n")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    minihub_collect_added_test_labels(${subdir} lines)
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
