# tests/run without installing anything: a dry run as root that finds
# GoogleTest missing lists the install and the test commands; a user with
# neither root nor sudo (id and sudo stand-ins on PATH) gets the install
# line and status 1.
# -DSOURCE=<repository> -DWORK=<scratch dir>
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin)
set(hide_gtest "ZEB_CMAKE_ARGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON")

function(expect what text pattern)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: no match for ${pattern} in:\n${text}")
  endif()
endfunction()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ZEB_BUILD_DIR=${WORK}/dry ${hide_gtest} ZEB_JOBS=3
    ${SOURCE}/tests/run --dry-run
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(root "^0\n")
execute_process(COMMAND id -u OUTPUT_VARIABLE uid)
if(uid MATCHES "${root}")
  expect("dry run" "${rc}" "^0$")
  expect("dry run" "${out}" "the tests need libgtest-dev\n")
  expect("dry run" "${out}" "\n\\+ env DEBIAN_FRONTEND=noninteractive apt-get install -y -q libgtest-dev\n")
  expect("dry run" "${out}" "\n\\+ cmake --build ${WORK}/dry -j3\n")
  expect("dry run" "${out}" "\n\\+ ctest --test-dir ${WORK}/dry --output-on-failure -j3\n$")
endif()

file(WRITE ${WORK}/bin/id "#!/bin/sh\nif [ \"$1\" = -u ]; then echo 1000; else exec /usr/bin/id \"$@\"; fi\n")
file(WRITE ${WORK}/bin/sudo "#!/bin/sh\necho 'sudo: a password is required' >&2\nexit 1\n")
file(CHMOD ${WORK}/bin/id ${WORK}/bin/sudo PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK}/bin:$ENV{PATH}" ZEB_BUILD_DIR=${WORK}/user
    ${hide_gtest} ${SOURCE}/tests/run
  WORKING_DIRECTORY ${WORK} INPUT_FILE /dev/null
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("no rights" "${rc}" "^1$")
expect("no rights" "${err}" "\n  apt-get update && apt-get install -y libgtest-dev\n$")
if(out MATCHES "\\+ ")
  message(FATAL_ERROR "no rights: commands were run:\n${out}")
endif()
