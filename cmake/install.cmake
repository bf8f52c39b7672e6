# cmake --install: the libraries (every static library minihub_<name> of the build, as
# minihub::<name>, and the names that stand for several, as minihub::platform), their headers under include/minihub/ (included as "economy/lock_item.h"
# as in the tree), a minihubConfig.cmake for find_package(minihub CONFIG), and the programs.
# A library is found by the walk of the folders (cmake/targets.cmake): a new one needs no line
# here. Test support (minihub_testing, minihub_*_testing) is not installed.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(MINIHUB_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/minihub)
set(MINIHUB_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/minihub)

# minihub_install(<targets...>): installs those that are minihub's libraries and programs.
function(minihub_install)
  set(libraries "")
  set(skipped_headers "")
  foreach(target ${ARGN})
    get_target_property(type ${target} TYPE)
    get_target_property(dir ${target} SOURCE_DIR)
    if(NOT type MATCHES "^(STATIC|INTERFACE)_LIBRARY$" OR NOT target MATCHES "^minihub_(.+)$"
       OR NOT dir MATCHES "^${PROJECT_SOURCE_DIR}/src(/|$)")
      continue()
    endif()
    if(target MATCHES "testing$")
      # Its headers stay out too: those named as its sources.
      get_target_property(sources ${target} SOURCES)
      foreach(source ${sources})
        get_filename_component(header "${source}" NAME_WE)
        get_filename_component(source_dir "${source}" DIRECTORY)
        if(NOT IS_ABSOLUTE "${source_dir}")
          set(source_dir "${dir}/${source_dir}")
        endif()
        string(REGEX REPLACE "/$" "" source_dir "${source_dir}")
        list(APPEND skipped_headers "${source_dir}/${header}.h")
      endforeach()
      continue()
    endif()
    string(REGEX REPLACE "^minihub_" "" name ${target})
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
    minihub_build_interface_includes(${target})
    list(APPEND libraries ${target})
  endforeach()
  if(NOT libraries)
    return()
  endif()

  install(TARGETS ${libraries} EXPORT minihubTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${MINIHUB_INSTALL_INCLUDEDIR})

  # Each library's headers (its folder and those under it), at their place under src/; those of
  # test support are left out (a folder left empty stays).
  set(excluded "")
  foreach(header ${skipped_headers})
    string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" header "${header}")
    list(APPEND excluded REGEX "^${header}$" EXCLUDE)
  endforeach()
  set(header_dirs "")
  foreach(target ${libraries})
    get_target_property(dir ${target} SOURCE_DIR)
    list(APPEND header_dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES header_dirs)
  foreach(dir ${header_dirs})
    # A folder under another library's folder is installed with it.
    set(inside FALSE)
    foreach(other ${header_dirs})
      if(NOT other STREQUAL dir AND dir MATCHES "^${other}/")
        set(inside TRUE)
      endif()
    endforeach()
    if(inside)
      continue()
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${dir})
    install(DIRECTORY ${dir}/ DESTINATION ${MINIHUB_INSTALL_INCLUDEDIR}/${relative}
      FILES_MATCHING PATTERN "*.h" ${excluded})
  endforeach()

  install(EXPORT minihubTargets NAMESPACE minihub:: DESTINATION ${MINIHUB_INSTALL_CMAKEDIR})
  set(MINIHUB_HAS_DESKTOP ${MINIHUB_DESKTOP})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/minihubConfig.cmake.in
    ${PROJECT_BINARY_DIR}/minihubConfig.cmake INSTALL_DESTINATION ${MINIHUB_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/minihubConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/minihubConfig.cmake
                ${PROJECT_BINARY_DIR}/minihubConfigVersion.cmake
          DESTINATION ${MINIHUB_INSTALL_CMAKEDIR})

  # The programs: minihub, and minihub-window beside it (minihub --window runs it from there),
  # with the content they run (found from the programs' folder, src/app/CMakeLists.txt). The
  # art sources stay out: the sprites made from them are in.
  foreach(program minihub minihub-window)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()
  if(TARGET minihub)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/
            DESTINATION ${CMAKE_INSTALL_DATADIR}/minihub/content
            PATTERN "art" EXCLUDE)
  endif()
endfunction()

# An include folder in the source or build tree is the build's only: installed, the headers are
# under include/minihub (install(TARGETS ... INCLUDES DESTINATION)). Wraps such folders of a
# library's interface in $<BUILD_INTERFACE:...> where its folder gave them plainly.
function(minihub_build_interface_includes target)
  get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT includes)
    return()
  endif()
  set(wrapped "")
  foreach(include ${includes})
    if(NOT include MATCHES "^\\$<" AND (include MATCHES "^${PROJECT_SOURCE_DIR}(/|$)"
                                        OR include MATCHES "^${PROJECT_BINARY_DIR}(/|$)"))
      set(include "$<BUILD_INTERFACE:${include}>")
    endif()
    list(APPEND wrapped "${include}")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${wrapped}")
endfunction()
