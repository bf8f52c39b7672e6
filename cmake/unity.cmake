# Unity builds (CMAKE_UNITY_BUILD, on in the presets of CI's builds other than the README's):
# a target's sources are compiled a batch at a time, which saves parsing the same headers again.
# The README's plain build compiles each file alone, so a missing include still fails there.
#
# Files that define a helper in an anonymous namespace under the same name as another file of
# their target (each file's own, which a batch would see twice) are compiled alone.
set(MINIHUB_UNITY_ALONE
  console_commands.cpp     # TheRunner(), as builtin_commands.cpp
  sm_store_item.cpp        # SetActive(), as lock_item_simple.cpp
  scene_manager_test.cpp   # calls, as engine_test.cpp
  particle_system_test.cpp # kFrame, as audio_source_test.cpp
  video_player_test.cpp    # kFrame
)

# minihub_unity_exceptions(<targets...>): marks the files above in those targets.
function(minihub_unity_exceptions)
  foreach(target ${ARGN})
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    if(NOT sources)
      continue()
    endif()
    foreach(source ${sources})
      get_filename_component(name "${source}" NAME)
      if(name IN_LIST MINIHUB_UNITY_ALONE)
        if(NOT IS_ABSOLUTE ${source})
          set(source ${dir}/${source})
        endif()
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
