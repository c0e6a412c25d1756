# cmake -DCONTENT=DIR -DPATTERNS=GLOBS -DLIST=FILE -DOUT=DIR -P OnDemand.cmake
# Copies the content files matching the patterns (relative to CONTENT) to OUT,
# by the same relative paths, and lists those paths in LIST, one a line: the
# page's on-demand content (engine/assets/OnDemandFiles.h). Files no longer
# matched leave OUT.
file(GLOB_RECURSE stale RELATIVE "${OUT}" "${OUT}/*")
set(listed "")
foreach(pattern IN LISTS PATTERNS)
  file(GLOB_RECURSE found RELATIVE "${CONTENT}" "${CONTENT}/${pattern}")
  list(SORT found)
  foreach(rel IN LISTS found)
    get_filename_component(dir "${OUT}/${rel}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${CONTENT}/${rel}" "${OUT}/${rel}" ONLY_IF_DIFFERENT)
    list(REMOVE_ITEM stale "${rel}" "${rel}.gz")
    string(APPEND listed "${rel}\n")
  endforeach()
endforeach()
foreach(rel IN LISTS stale)
  file(REMOVE "${OUT}/${rel}")
endforeach()
set(old "")
if(EXISTS "${LIST}")
  file(READ "${LIST}" old)
endif()
if(NOT old STREQUAL listed)
  file(WRITE "${LIST}" "${listed}")
endif()
