# The test install.consumer: installs the build into a fresh folder, then configures, builds and
# runs the project beside this file against it, with the build's compiler and generator.
#   cmake -DBUILD=<build> -DWORK=<scratch> -DGENERATOR=<g> -DCXX=<compiler> -DEXPECTED=<line> -P run.cmake
file(REMOVE_RECURSE ${WORK})
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}: ${status}\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK}/build -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${WORK}/prefix)
run(${CMAKE_COMMAND} --build ${WORK}/build)
run(${WORK}/build/consumer)
if(NOT output STREQUAL "${EXPECTED}\n")
  message(FATAL_ERROR "consumer printed \"${output}\", not \"${EXPECTED}\"")
endif()
foreach(file bin/minihub include/minihub/economy/lock_item.h share/minihub/content/scenes/menu.json)
  if(NOT EXISTS ${WORK}/prefix/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The installed program runs the installed content, away from the source tree: started in an
# empty folder, it finds it from its own.
file(MAKE_DIRECTORY ${WORK}/elsewhere)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MINIHUB_CONTENT
                        ${WORK}/prefix/bin/minihub check
                WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
string(FIND "${out}" "${WORK}/prefix/share/minihub/content: no errors" at)
if(NOT status EQUAL 0 OR NOT at EQUAL 0)
  message(FATAL_ERROR "minihub check on the installed content: ${status}\n${out}")
endif()
message(STATUS "consumer: ${output}")
file(REMOVE_RECURSE ${WORK})
