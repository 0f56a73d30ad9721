# Runs the dlopen hosts on the warehouse example: each must give the tool's
# golden output; the one that keeps its parts unexported must fail to load
# the library, naming a host part.
# -DLIBRARY=<libzebparse.so.N> -DWORK=<scratch dir> -DSOURCE=<repository>
# -DHOSTS=<host>|<host> -DHIDDEN=<host>
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
configure_file(${SOURCE}/examples/warehouse.sql ${WORK}/warehouse.sql COPYONLY)
file(READ ${SOURCE}/tests/golden/examples/warehouse.out expected)

string(REPLACE "|" ";" hosts "${HOSTS}")
foreach(host ${hosts})
  execute_process(COMMAND ${host} ${LIBRARY} warehouse.sql WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE actual ERROR_VARIABLE err)
  get_filename_component(name ${host} NAME)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${name}: exit ${rc}\n${err}")
  endif()
  if(NOT actual STREQUAL expected)
    file(WRITE ${WORK}/${name}.out "${actual}")
    execute_process(COMMAND diff -u ${SOURCE}/tests/golden/examples/warehouse.out ${WORK}/${name}.out)
    message(FATAL_ERROR "${name}: the output differs from tests/golden/examples/warehouse.out")
  endif()
  message(STATUS "${name}: the library loaded with dlopen parses the warehouse example")
endforeach()

execute_process(COMMAND ${HIDDEN} ${LIBRARY} warehouse.sql WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "undefined symbol: (TRACE|QMT|GetCPInfo|_ZN16TarzebPopGenTool)")
  message(FATAL_ERROR "parts the program does not export were found (exit ${rc}):\n${err}")
endif()
message(STATUS "unexported parts: ${err}")
