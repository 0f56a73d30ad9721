# Compares the names a shared library exports with support/exports.txt.
# -DLIBRARY=path -DLIST=path [-DTOOL=nm]
if(NOT TOOL)
  set(TOOL nm)
endif()
execute_process(COMMAND ${TOOL} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "${TOOL} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(actual "")
foreach(line ${lines})
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ @]+)")
    list(APPEND actual ${CMAKE_MATCH_1})
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/exports.cmake)
zeb_compare_exports(${LIBRARY} ${LIST} ${actual})
