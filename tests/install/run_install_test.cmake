# Installs the build into a fresh prefix, builds tests/install against it
# (with CMake, and on Linux also with pkg-config) and runs the host on the
# warehouse example; its output must be the tool's golden output.
# -DBUILD=<build dir> -DWORK=<scratch dir> -DSOURCE=<repository>
#   [-DTOOLCHAIN=<file> -DLAUNCHER=<command>] [-DCXX=<compiler>]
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
file(READ ${SOURCE}/tests/golden/examples/warehouse.out expected)

function(check_host program how)
  execute_process(COMMAND ${launcher} ${program} warehouse.sql
    WORKING_DIRECTORY ${WORK}/run RESULT_VARIABLE rc OUTPUT_VARIABLE actual ERROR_VARIABLE err)
  string(REPLACE "\r\n" "\n" actual "${actual}")
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${how}: exit ${rc}\n${err}")
  endif()
  if(NOT actual STREQUAL expected)
    file(WRITE ${WORK}/run/${how}.out "${actual}")
    execute_process(COMMAND diff -u ${SOURCE}/tests/golden/examples/warehouse.out ${WORK}/run/${how}.out)
    message(FATAL_ERROR "${how}: the host's output differs from the tool's")
  endif()
  message(STATUS "${how}: the installed package parses the warehouse example")
endfunction()

find_program(tiny_host NAMES tiny_host tiny_host.exe PATHS ${WORK}/build NO_DEFAULT_PATH REQUIRED)
check_host(${tiny_host} find_package)

# The installed tool runs from the installed tree.
find_program(installed_tool NAMES zebparse zebparse.exe PATHS ${prefix}/bin NO_DEFAULT_PATH REQUIRED)
execute_process(COMMAND ${launcher} ${installed_tool} --version
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc)
  message(FATAL_ERROR "the installed tool does not run")
endif()

# pkg-config: the same host, compiled and linked with its flags alone.
if(NOT TOOLCHAIN)
  find_program(pkg_config pkg-config REQUIRED)
  if(NOT CXX)
    set(CXX c++)
  endif()
  file(GLOB pc_dirs ${prefix}/lib*/pkgconfig ${prefix}/lib/*/pkgconfig)
  list(JOIN pc_dirs ":" pc_path)
  set(ENV{PKG_CONFIG_PATH} ${pc_path})
  execute_process(COMMAND ${pkg_config} --cflags --libs zebparse
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "pkg-config does not know zebparse")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(${CXX} -o ${WORK}/tiny_host_pc ${SOURCE}/tests/install/tiny_host.cpp ${flags})
  execute_process(COMMAND ${pkg_config} --variable=libdir zebparse
    OUTPUT_VARIABLE libdir OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(ENV{LD_LIBRARY_PATH} ${libdir})
  check_host(${WORK}/tiny_host_pc pkg-config)
endif()
