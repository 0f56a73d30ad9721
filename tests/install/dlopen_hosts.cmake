# Hosts that load the library with dlopen (install/dlopen_host.cpp), one for
# each place the host parts may be: in a library the program is linked with
# (the stand-ins of libzebhost), and in the program itself, exported with
# ENABLE_EXPORTS (-rdynamic); and the program once more without exporting
# them, which the dynamic linker must refuse, naming a part.
add_executable(dlopen_host_library install/dlopen_host.cpp)
target_link_libraries(dlopen_host_library PRIVATE zebhost ${CMAKE_DL_LIBS})
foreach(host dlopen_host_program dlopen_host_hidden)
  add_executable(${host} install/dlopen_host.cpp ${ZEBHOST_SOURCES})
  target_compile_definitions(${host} PRIVATE ZEBHOST_BUILDING)
  target_include_directories(${host} PRIVATE ${ZEB_INCLUDE} ${ZEB_GENERATED_INCLUDE}
    ${CMAKE_SOURCE_DIR}/host)
  target_link_libraries(${host} PRIVATE ${CMAKE_DL_LIBS})
endforeach()
set_target_properties(dlopen_host_program PROPERTIES ENABLE_EXPORTS ON)
add_test(NAME install/dlopen
  COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_SONAME_FILE:zebparse_lib>
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/dlopen-check -DSOURCE=${CMAKE_SOURCE_DIR}
    "-DHOSTS=$<TARGET_FILE:dlopen_host_library>|$<TARGET_FILE:dlopen_host_program>"
    -DHIDDEN=$<TARGET_FILE:dlopen_host_hidden>
    -P ${CMAKE_CURRENT_SOURCE_DIR}/install/run_dlopen_test.cmake)
set_tests_properties(install/dlopen PROPERTIES LABELS install)
