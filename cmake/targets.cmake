# minihub_targets(<out> <dir>): every target made in <dir> and the folders under it, for the
# settings given to all targets of a kind at the end of the top-level CMakeLists.txt (unity
# exceptions, install), so that a new library or folder needs no second edit.
function(minihub_targets out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    minihub_targets(more ${subdir})
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
