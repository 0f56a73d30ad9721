# Runs one golden case and compares its outputs byte for byte.
#
# The case's first line is "-- zebparse OPTION ..." with optional tokens
#   exit=N      expected exit status (default 0)
#   file=NAME   the file argument (default: the case's file name)
#   source=PATH run on PATH (relative to the repository root) instead of the
#               case itself, copied under the case's name
#   also=PATH   a further source after the case's (for --catalog, which reads
#               several), copied under its own name; may be repeated
# The case is copied into WORK and run there. References beside the case:
#   .out  standard output (always compared)
#   .err  standard error (compared when present; otherwise it must be empty)
#   .lis  the listing written by --list
#   .calls, .trace  files named by --calls=NAME.calls, --trace=NAME.trace;
#         a trace's "module(line): " prefixes are compared without the line
#         numbers, which only say where a trace point stands in its source
# With ZEB_GOLDEN_UPDATE=1 in the environment missing references are
# written; existing ones never are.
#
# -DEXTRA=OPTIONS runs the case with further options against the same
# references, except the trace (the current dialect runs the base cases so:
# its reductions may take other rules, its output and calls may not differ,
# but for the statistics line of its own).
#
# -DWINDOWS=1 (a Windows build run through LAUNCHER, i.e. Wine): the
# references stay the Linux ones, compared as a Windows host sees line ends.
# The library reads and writes in text mode, so a CR LF of the source reaches
# it as LF and every LF it writes becomes CR LF: outputs and references are
# both compared with CR LF turned into LF, and with the recorder's escaped
# pair \x0D\x0A turned into \x0A. A case with "--codepage N" runs under a
# Unix locale from which Wine takes N as the active ANSI code page, and is
# skipped when Wine does not take it.
cmake_minimum_required(VERSION 3.20)
set(UPDATE "$ENV{ZEB_GOLDEN_UPDATE}")

get_filename_component(case_name ${CASE} NAME_WE)
get_filename_component(case_dir ${CASE} DIRECTORY)
set(ref ${case_dir}/${case_name})

file(STRINGS ${CASE} header LIMIT_COUNT 1)
if(NOT header MATCHES "^-- zebparse")
  message(FATAL_ERROR "${CASE}: first line must start with '-- zebparse'")
endif()
string(REGEX REPLACE "^-- zebparse *" "" header "${header}")
separate_arguments(words UNIX_COMMAND "${header}")

set(expected_exit 0)
set(file_arg ${case_name}.sql)
set(source_file ${CASE})
set(options "")
set(extra_outputs "")
set(also_files "")
foreach(word ${words})
  if(word MATCHES "^exit=([0-9]+)$")
    set(expected_exit ${CMAKE_MATCH_1})
  elseif(word MATCHES "^file=(.*)$")
    set(file_arg ${CMAKE_MATCH_1})
  elseif(word MATCHES "^source=(.*)$")
    get_filename_component(source_file ${case_dir}/../../../${CMAKE_MATCH_1} ABSOLUTE)
  elseif(word MATCHES "^also=(.*)$")
    get_filename_component(also_file ${case_dir}/../../../${CMAKE_MATCH_1} ABSOLUTE)
    list(APPEND also_files ${also_file})
  else()
    list(APPEND options ${word})
    if(word MATCHES "^--(calls|trace)=(.+)$")
      list(APPEND extra_outputs ${CMAKE_MATCH_2})
    endif()
    if(word STREQUAL "--list")
      list(APPEND extra_outputs ${case_name}.lis)
    endif()
  endif()
endforeach()

if(EXTRA)
  separate_arguments(extra_words UNIX_COMMAND "${EXTRA}")
  list(APPEND options ${extra_words})
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
configure_file(${source_file} ${WORK}/${case_name}.sql COPYONLY)
set(also_args "")
foreach(also_file ${also_files})
  get_filename_component(also_name ${also_file} NAME)
  configure_file(${also_file} ${WORK}/${also_name} COPYONLY)
  list(APPEND also_args ${also_name})
endforeach()

set(launcher "")
if(LAUNCHER)
  separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
endif()
set(codepage "")
list(FIND options --codepage at)
if(at GREATER -1)
  math(EXPR at "${at} + 1")
  list(LENGTH options count)
  if(at LESS count)
    list(GET options ${at} codepage)
  endif()
endif()
if(WINDOWS AND codepage)
  set(locale_932 ja_JP.SJIS)
  set(locale_936 zh_CN.GBK)
  set(locale_949 ko_KR.EUC-KR)
  set(locale_950 zh_TW.BIG5)
  if(DEFINED locale_${codepage})
    set(ENV{LC_ALL} ${locale_${codepage}})
  endif()
endif()
execute_process(
  COMMAND ${launcher} ${TOOL} ${options} ${file_arg} ${also_args}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_FILE ${WORK}/stdout.out
  ERROR_FILE ${WORK}/stderr.out
  RESULT_VARIABLE rc)

if(WINDOWS AND codepage AND rc EQUAL 2)
  file(READ ${WORK}/stderr.out err)
  if(err MATCHES "not the active ANSI code page")
    message(STATUS "golden case skipped: Wine did not take code page ${codepage} "
                   "as the active ANSI code page (LC_ALL=$ENV{LC_ALL})")
    return()
  endif()
endif()

# Text-mode line ends of a Windows run, into the file out.
function(normalise_line_ends file out)
  file(READ ${file} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\\x0D\\x0A" "\\x0A" content "${content}")
  file(WRITE ${out} "${content}")
endfunction()

set(failures "")
macro(compare actual reference)
  if(NOT EXISTS ${reference})
    if(UPDATE)
      configure_file(${actual} ${reference} COPYONLY)
      message(STATUS "wrote ${reference}")
    else()
      list(APPEND failures "missing reference ${reference}")
    endif()
  else()
    set(expected ${reference})
    if(WINDOWS)
      get_filename_component(ref_name ${reference} NAME)
      set(expected ${WORK}/windows-reference/${ref_name})
      normalise_line_ends(${reference} ${expected})
      normalise_line_ends(${actual} ${actual})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${actual} ${expected}
                    RESULT_VARIABLE differs)
    if(differs)
      execute_process(COMMAND diff -u ${expected} ${actual})
      list(APPEND failures "${actual} differs from ${reference}")
    endif()
  endif()
endmacro()

if(EXTRA)
  # The statistics of the current dialect have a line of their own after the
  # base's, which the base references do not have.
  file(READ ${WORK}/stdout.out out)
  string(REGEX REPLACE "Statements without a model effect: [^\n]*\n" "" out "${out}")
  file(WRITE ${WORK}/stdout.out "${out}")
endif()
compare(${WORK}/stdout.out ${ref}.out)
file(SIZE ${WORK}/stderr.out err_size)
if(EXISTS ${ref}.err OR err_size GREATER 0)
  compare(${WORK}/stderr.out ${ref}.err)
endif()
foreach(output ${extra_outputs})
  get_filename_component(ext ${output} LAST_EXT)
  if(NOT EXISTS ${WORK}/${output})
    list(APPEND failures "the run wrote no ${output}")
  else()
    if(ext STREQUAL ".trace" AND EXTRA)
      continue()
    endif()
    if(ext STREQUAL ".trace")
      file(READ ${WORK}/${output} trace)
      string(REGEX REPLACE "([A-Za-z0-9_]+)\\([0-9]+\\): " "\\1(#): " trace "${trace}")
      file(WRITE ${WORK}/${output} "${trace}")
    endif()
    compare(${WORK}/${output} ${ref}${ext})
  endif()
endforeach()
if(NOT rc STREQUAL expected_exit)
  list(APPEND failures "exit status ${rc}, expected ${expected_exit}")
endif()

if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "golden case ${CASE}:\n  ${failures}")
endif()
