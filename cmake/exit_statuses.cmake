# The table of exit statuses is one text, docs/exit-statuses.txt: the tool's
# --help shows it from the header written here, and the README and the host
# guide hold it as a block (the test docs/exit-statuses compares them).
file(READ ${PROJECT_SOURCE_DIR}/docs/exit-statuses.txt exit_statuses)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/docs/exit-statuses.txt)
string(REPLACE "\\" "\\\\" exit_statuses "${exit_statuses}")
string(REPLACE "\"" "\\\"" exit_statuses "${exit_statuses}")
string(REGEX REPLACE "\n$" "" exit_statuses "${exit_statuses}")
string(REPLACE "\n" "\\n\"\n    \"" exit_statuses "${exit_statuses}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/cli/exit_statuses.h
  CONTENT "// Written by the build from docs/exit-statuses.txt.\nstatic const char exit_statuses[] =\n    \"${exit_statuses}\\n\";\n"
  @ONLY)
target_include_directories(zebparse_cli PRIVATE ${CMAKE_BINARY_DIR}/cli)
