# The names libzebparse.so leaves to its host (undefined, without a library
# version): exactly the three host parts, the population component
# TarzebPopGenTool, the trace facility and the code-page query GetCPInfo.
# -DLIBRARY=path [-DTOOL=nm]
cmake_minimum_required(VERSION 3.20)
if(NOT TOOL)
  set(TOOL nm)
endif()
execute_process(COMMAND ${TOOL} -D --undefined-only ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "${TOOL} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(expected GetCPInfo QMTCRIT QMTTRACE TRACEFILENAME TRACEFLAG TRACELINE)
set(found "")
set(component 0)
set(unexpected "")
foreach(line ${lines})
  if(NOT line MATCHES "^ *U ([^ @]+)$")
    continue()  # weak references, and names the system libraries version
  endif()
  set(name ${CMAKE_MATCH_1})
  if(name MATCHES "^_ZN16TarzebPopGenTool")
    math(EXPR component "${component} + 1")
  elseif(name IN_LIST expected)
    list(APPEND found ${name})
  else()
    list(APPEND unexpected ${name})
  endif()
endforeach()
set(missing ${expected})
list(REMOVE_ITEM missing ${found})
if(unexpected OR missing OR component EQUAL 0)
  message(FATAL_ERROR "left to the host but no host part: ${unexpected}\n"
                      "host parts not asked for: ${missing}\n"
                      "population component names: ${component}")
endif()
message(STATUS "${LIBRARY}: the trace facility, GetCPInfo and ${component} names of TarzebPopGenTool")
