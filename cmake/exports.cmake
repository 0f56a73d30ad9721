# The export list, support/exports.txt, as every part of the build reads it:
# one name a line; lines that start with "#" and blank ones are left out.

# zeb_read_exports(LIST VAR): the names of the export list file LIST.
function(zeb_read_exports list_file out)
  file(STRINGS ${list_file} lines REGEX "^[^#]")
  set(names "")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    if(NOT line STREQUAL "")
      list(APPEND names ${line})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# zeb_compare_exports(LIBRARY LIST NAMES...): fails unless the names a
# library exports are exactly those of the export list file LIST.
function(zeb_compare_exports library list_file)
  set(actual ${ARGN})
  zeb_read_exports(${list_file} expected)
  list(SORT actual)
  list(REMOVE_DUPLICATES actual)
  list(SORT expected)
  list(REMOVE_DUPLICATES expected)
  set(extra ${actual})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${actual})
  if(extra OR missing)
    message(FATAL_ERROR "exported but not listed: ${extra}\nlisted but not exported: ${missing}")
  endif()
  list(LENGTH actual count)
  message(STATUS "${library}: ${count} names, as listed")
endfunction()
