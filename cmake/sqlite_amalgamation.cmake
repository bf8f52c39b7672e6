# SQLite for builds with no system library to link (the browser build): its amalgamation,
# made at configure time from Debian's source package and never committed.
#
# The package comes through `apt-get source` with a private deb-src list made from the
# machine's own apt sources (in the build folder, so the system's apt state is untouched); apt
# checks it against the archive's signed index, and the upstream tarball is checked here against
# the SHA-256 below as well. The amalgamation is made with upstream's own makefile (needs a host
# C compiler and tclsh).
set(MINIHUB_SQLITE_PACKAGE sqlite3)
set(MINIHUB_SQLITE_VERSION 3.40.1)
set(MINIHUB_SQLITE_SHA256 aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655)

set(root ${CMAKE_BINARY_DIR}/_deps/sqlite)
set(amalgamation ${root}/build/sqlite3.c)
if(NOT EXISTS ${amalgamation})
  message(STATUS "SQLite ${MINIHUB_SQLITE_VERSION}: fetching Debian's source package")
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/apt/lists/partial ${root}/apt/cache/archives/partial
       ${root}/apt/sources ${root}/build)

  # deb-src entries for every deb entry of the machine's sources (deb822 and one-line lists).
  file(GLOB deb822 /etc/apt/sources.list.d/*.sources)
  foreach(file ${deb822})
    file(READ ${file} text)
    string(REGEX REPLACE "(^|\n)Types:[^\n]*" "\\1Types: deb-src" text "${text}")
    get_filename_component(name ${file} NAME)
    file(WRITE ${root}/apt/sources/${name} "${text}")
  endforeach()
  file(GLOB oneline /etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  set(lines "")
  foreach(file ${oneline})
    file(STRINGS ${file} entries REGEX "^deb ")
    foreach(entry ${entries})
      string(REGEX REPLACE "^deb " "deb-src " entry "${entry}")
      string(APPEND lines "${entry}\n")
    endforeach()
  endforeach()
  file(WRITE ${root}/apt/sources/extra.list "${lines}")

  # A mirror that drops a connection is asked again: each download is retried, and a failed
  # round is tried again after a pause.
  set(apt apt-get -q -o Acquire::Retries=5 -o Dir::Etc::SourceList=/dev/null
      -o Dir::Etc::SourceParts=${root}/apt/sources -o Dir::State::Lists=${root}/apt/lists
      -o Dir::Cache=${root}/apt/cache -o APT::Sandbox::User=root)
  foreach(round 1 2 3)
    execute_process(COMMAND ${apt} update RESULT_VARIABLE failed OUTPUT_QUIET)
    if(NOT failed)
      execute_process(COMMAND ${apt} source --download-only ${MINIHUB_SQLITE_PACKAGE}
                      WORKING_DIRECTORY ${root} RESULT_VARIABLE failed OUTPUT_QUIET)
    endif()
    if(NOT failed OR round EQUAL 3)
      break()
    endif()
    message(STATUS "SQLite: apt-get failed (round ${round} of 3), trying again in 30 s")
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 30)
  endforeach()
  set(tarball ${root}/${MINIHUB_SQLITE_PACKAGE}_${MINIHUB_SQLITE_VERSION}.orig.tar.xz)
  if(failed OR NOT EXISTS ${tarball})
    message(FATAL_ERROR "Could not fetch the source of ${MINIHUB_SQLITE_PACKAGE} "
                        "${MINIHUB_SQLITE_VERSION} through apt-get source (see ${root})")
  endif()
  file(SHA256 ${tarball} sum)
  if(NOT sum STREQUAL MINIHUB_SQLITE_SHA256)
    message(FATAL_ERROR "${tarball}: SHA-256 ${sum}, expected ${MINIHUB_SQLITE_SHA256}")
  endif()

  file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${root})
  set(source ${root}/sqlite3-${MINIHUB_SQLITE_VERSION})
  # The host's compiler, not the cross compiler: the makefile builds tools it runs.
  execute_process(COMMAND env -u CC -u CXX -u CFLAGS ${source}/configure --disable-tcl
                  WORKING_DIRECTORY ${root}/build RESULT_VARIABLE failed OUTPUT_QUIET)
  if(NOT failed)
    execute_process(COMMAND make sqlite3.c WORKING_DIRECTORY ${root}/build
                    RESULT_VARIABLE failed OUTPUT_QUIET)
  endif()
  if(failed OR NOT EXISTS ${amalgamation})
    message(FATAL_ERROR "Could not make the SQLite amalgamation (see ${root}/build)")
  endif()
endif()

add_library(minihub_sqlite3 STATIC ${amalgamation})
target_include_directories(minihub_sqlite3 SYSTEM PUBLIC ${root}/build)
# No threads, no extension loading; the app's warnings are not SQLite's.
target_compile_definitions(minihub_sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                                                   SQLITE_DQS=0)
target_compile_options(minihub_sqlite3 PRIVATE -w)
