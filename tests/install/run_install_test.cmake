# Installs the build into a fresh prefix, builds the host programs of
# tests/install against it in each way a host can provide the host parts, and
# runs them on the warehouse example:
#   tiny_host       the stand-ins (zebparse::zebhost); its output must be the
#                   tool's golden output
#   own_parts_host  the host's own parts in a library of its own (on Windows
#                   its zebhost.dll)
#   own_host        (Linux) the own parts in the program itself
#   events_host     the stand-ins and the host events, on events_host.sql; its
#                   output must be events_host.out
# and on Linux the tiny host and the own host once more, compiled and linked
# with pkg-config's flags alone. The own parts' output must be own_host.out.
# The tiny host and the events host must be the ones docs/hosting.md shows.
# -DBUILD=<build dir> -DWORK=<scratch dir> -DSOURCE=<repository>
#   [-DTOOLCHAIN=<file> -DLAUNCHER=<command>] [-DCXX=<compiler>] [-DPKG_CONFIG=<program>]
cmake_minimum_required(VERSION 3.20)
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/run)

macro(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
  endif()
endmacro()

# The guide shows the tiny host and the events host whole, as indented blocks.
file(READ ${SOURCE}/docs/hosting.md guide)
foreach(shown_host tiny_host events_host)
  file(READ ${SOURCE}/tests/install/${shown_host}.cpp host)
  string(REGEX REPLACE "([^\n]+)" "    \\1" shown "${host}")
  string(FIND "${guide}" "${shown}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "docs/hosting.md does not show tests/install/${shown_host}.cpp as it is")
  endif()
endforeach()

run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

set(configure ${CMAKE_COMMAND} -S ${SOURCE}/tests/install -B ${WORK}/build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
if(TOOLCHAIN)
  # A cross build looks for packages under its root paths only.
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_FIND_ROOT_PATH=${prefix})
endif()
run(${configure})
run(${CMAKE_COMMAND} --build ${WORK}/build)

set(launcher "")
if(LAUNCHER)
  separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
endif()
configure_file(${SOURCE}/examples/warehouse.sql ${WORK}/run/warehouse.sql COPYONLY)
configure_file(${SOURCE}/tests/install/events_host.sql ${WORK}/run/events_host.sql COPYONLY)

# Runs program on the warehouse example (or the source named after the
# reference); its standard output must be the file reference, its standard
# error empty.
function(check_host program how reference)
  set(source warehouse.sql)
  if(ARGC GREATER 3)
    set(source ${ARGV3})
  endif()
  execute_process(COMMAND ${launcher} ${program} ${source}
    WORKING_DIRECTORY ${WORK}/run RESULT_VARIABLE rc OUTPUT_VARIABLE actual ERROR_VARIABLE err)
  string(REPLACE "\r\n" "\n" actual "${actual}")
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${how}: exit ${rc}\n${err}")
  endif()
  file(READ ${reference} expected)
  if(NOT actual STREQUAL expected)
    file(WRITE ${WORK}/run/${how}.out "${actual}")
    execute_process(COMMAND diff -u ${reference} ${WORK}/run/${how}.out)
    message(FATAL_ERROR "${how}: the host's output differs from ${reference}")
  endif()
  message(STATUS "${how}: the installed package parses ${source}")
endfunction()

set(tool_output ${SOURCE}/tests/golden/examples/warehouse.out)
set(own_output ${SOURCE}/tests/install/own_host.out)
function(built name out)
  find_program(${out} NAMES ${name} ${name}.exe PATHS ${WORK}/build ${WORK}/build/own
               NO_DEFAULT_PATH NO_CACHE REQUIRED)
  set(${out} ${${out}} PARENT_SCOPE)
endfunction()
built(tiny_host tiny_host)
check_host(${tiny_host} find_package-stand-ins ${tool_output})
built(events_host events_host)
check_host(${events_host} find_package-events ${SOURCE}/tests/install/events_host.out events_host.sql)
built(own_parts_host own_parts_host)
check_host(${own_parts_host} find_package-own-library ${own_output})
if(NOT TOOLCHAIN)
  built(own_host own_host)
  check_host(${own_host} find_package-own-program ${own_output})
endif()

# The installed tool runs from the installed tree.
find_program(installed_tool NAMES zebparse zebparse.exe PATHS ${prefix}/bin NO_DEFAULT_PATH REQUIRED)
execute_process(COMMAND ${launcher} ${installed_tool} --version
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc)
  message(FATAL_ERROR "the installed tool does not run")
endif()

# pkg-config: zebparse.pc for a host with its own parts, zebhost.pc (which
# requires zebparse.pc) for one with the stand-ins.
if(NOT TOOLCHAIN)
  if(NOT PKG_CONFIG)
    set(PKG_CONFIG pkg-config)
  endif()
  if(NOT CXX)
    set(CXX c++)
  endif()
  file(GLOB pc_dirs ${prefix}/lib*/pkgconfig ${prefix}/lib/*/pkgconfig)
  list(JOIN pc_dirs ":" pc_path)
  set(ENV{PKG_CONFIG_PATH} ${pc_path})
  function(pkg_config_flags package out)
    execute_process(COMMAND ${PKG_CONFIG} --cflags --libs ${package}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(rc)
      message(FATAL_ERROR "pkg-config does not know ${package}")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()
  pkg_config_flags(zebhost stand_in_flags)
  pkg_config_flags(zebparse own_flags)
  run(${CXX} -std=c++17 -o ${WORK}/tiny_host_pc ${SOURCE}/tests/install/tiny_host.cpp
      ${stand_in_flags})
  run(${CXX} -std=c++17 -o ${WORK}/own_host_pc ${SOURCE}/tests/install/own_host.cpp
      ${SOURCE}/tests/install/own_parts.cpp ${own_flags})
  execute_process(COMMAND ${PKG_CONFIG} --variable=libdir zebparse
    OUTPUT_VARIABLE libdir OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(ENV{LD_LIBRARY_PATH} ${libdir})
  check_host(${WORK}/tiny_host_pc pkg-config-stand-ins ${tool_output})
  check_host(${WORK}/own_host_pc pkg-config-own-program ${own_output})
endif()
