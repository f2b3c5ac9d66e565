# Generates the data folder with assetgen, or copies it from the cache of data
# generated before by the very same assetgen program (same sources, compiler
# and flags give the same program, and the program gives the same data with
# the same cairo, FreeType and font), so that a second clone, a new build
# folder or another worktree skips the half minute of landscape search.
#   cmake -DASSETGEN=<program> [-DDRAWING=<libraries>] -DOUT=<data folder> [-DCACHE=<folder>] -P generate_data.cmake
# CACHE empty: no cache. Settings files already in OUT are kept, as assetgen
# keeps them.
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY "${OUT}")
set(settings game.ini music.ini name.ini)
if(CACHE)
  # The program and the drawing libraries and font it loads (DRAWING, a list of paths).
  file(SHA256 "${ASSETGEN}" key)
  foreach(library ${DRAWING})
    get_filename_component(real "${library}" REALPATH)
    file(SHA256 "${real}" part)
    string(SHA256 key "${key}${part}")
  endforeach()
  string(SUBSTRING "${key}" 0 24 key)
  set(entry "${CACHE}/${key}")
endif()

if(CACHE AND EXISTS "${entry}/.complete")
  file(GLOB cached RELATIVE "${entry}" "${entry}/*")
  foreach(name ${cached})
    if(name STREQUAL ".complete" OR (name IN_LIST settings AND EXISTS "${OUT}/${name}"))
      continue()
    endif()
    file(COPY "${entry}/${name}" DESTINATION "${OUT}")
  endforeach()
  file(TOUCH "${entry}/.complete")  # the last use, for the pruning below
  message(STATUS "Data copied from ${entry} (made earlier by the same assetgen)")
  return()
endif()

execute_process(COMMAND "${ASSETGEN}" all "${OUT}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "assetgen failed (${failed})")
endif()
if(NOT CACHE)
  return()
endif()
# Into a folder of its own first, then renamed: two builds filling the same
# entry at once never leave half of one.
string(RANDOM LENGTH 12 suffix)
set(partial "${CACHE}/.partial-${key}-${suffix}")
file(MAKE_DIRECTORY "${partial}")
execute_process(COMMAND "${ASSETGEN}" settings "${partial}" OUTPUT_QUIET RESULT_VARIABLE failed)
file(GLOB made RELATIVE "${OUT}" "${OUT}/*")
foreach(name ${made})
  if(NOT name IN_LIST settings AND NOT name STREQUAL ".generated")
    file(COPY "${OUT}/${name}" DESTINATION "${partial}")
  endif()
endforeach()
file(TOUCH "${partial}/.complete")
file(RENAME "${partial}" "${entry}" RESULT rename_failed)
if(rename_failed)
  file(REMOVE_RECURSE "${partial}")
endif()

# The cache keeps the data of the three assetgen programs used last.
file(GLOB entries LIST_DIRECTORIES true "${CACHE}/*")
set(stamped "")
foreach(e ${entries})
  if(EXISTS "${e}/.complete")
    file(TIMESTAMP "${e}/.complete" when "%Y%m%d%H%M%S")
    list(APPEND stamped "${when}|${e}")
  endif()
endforeach()
list(SORT stamped ORDER DESCENDING)
list(LENGTH stamped count)
if(count GREATER 3)
  list(SUBLIST stamped 3 -1 old)
  foreach(item ${old})
    string(REGEX REPLACE "^[0-9]+\\|" "" e "${item}")
    file(REMOVE_RECURSE "${e}")
  endforeach()
endif()
