# Windows parts of the build: the export list of zebparse.dll as a
# module-definition file, and the compiler's runtime DLLs beside the programs.

# The .def file is written from the objects' symbol tables (to mark the
# variables as DATA), so it is made after the objects and before the link.
set(ZEB_DEF ${CMAKE_BINARY_DIR}/zebparse.def)
add_custom_command(
  OUTPUT ${ZEB_DEF}
  COMMAND ${CMAKE_COMMAND} -DLIST=${PROJECT_SOURCE_DIR}/support/exports.txt
          -DOUT=${ZEB_DEF} -DNM=${CMAKE_NM}
          "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:zebparse_objects>,|>"
          -P ${PROJECT_SOURCE_DIR}/cmake/write_def.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/support/exports.txt ${PROJECT_SOURCE_DIR}/cmake/write_def.cmake
          $<TARGET_OBJECTS:zebparse_objects>
  COMMENT "Writing the export list zebparse.def"
  VERBATIM)
add_custom_target(zebparse_def DEPENDS ${ZEB_DEF})
add_dependencies(zebparse_def zebparse_objects)
add_dependencies(zebparse_lib zebparse_def)
target_link_options(zebparse_lib PRIVATE ${ZEB_DEF})
set_property(TARGET zebparse_lib APPEND PROPERTY LINK_DEPENDS ${ZEB_DEF})

# libstdc++ and libgcc as DLLs: C++ objects (std::string arguments of the
# population calls, ParserException) cross the boundaries between the three
# modules, so all of them share one runtime.
set(ZEB_RUNTIME_DLLS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
    file(COPY ${path} DESTINATION ${CMAKE_BINARY_DIR})
    list(APPEND ZEB_RUNTIME_DLLS ${path})
  else()
    message(WARNING "${dll} not found beside ${CMAKE_CXX_COMPILER}")
  endif()
endforeach()

# zebparse.dll and zebhost.dll, the names hosts load; the import libraries
# keep MinGW's libNAME.dll.a, which -lNAME finds.
set_target_properties(zebparse_lib zebhost PROPERTIES PREFIX "")
