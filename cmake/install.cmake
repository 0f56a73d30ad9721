# Installation: the library, the host stand-ins, the tool, the public headers
# (with the generated zebparse/version.h), the guides,
# a CMake package (find_package(zebparse): zebparse::zebparse and
# zebparse::zebhost) and pkg-config files (zebparse.pc, and zebhost.pc for
# the stand-ins).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZEB_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zebparse)

set_target_properties(zebparse_lib PROPERTIES EXPORT_NAME zebparse)
target_include_directories(zebparse_lib PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_include_directories(zebhost PUBLIC
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/zebhost>)

# The installed tool finds the libraries in the installed tree.
if(NOT WIN32)
  file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(zebparse_cli PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
endif()

install(TARGETS zebparse_lib zebhost EXPORT zebparseTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS zebparse_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY include/zebparse DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(FILES ${ZEB_GENERATED_INCLUDE}/zebparse/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zebparse)
install(FILES host/zebhost.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zebhost)
# The guides: share/doc/zebparse.
file(GLOB ZEB_DOCS CONFIGURE_DEPENDS docs/*.md docs/*.json)
install(FILES README.md ${ZEB_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(WIN32 AND ZEB_RUNTIME_DLLS)
  install(FILES ${ZEB_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(EXPORT zebparseTargets NAMESPACE zebparse:: DESTINATION ${ZEB_CMAKE_DIR})
configure_package_config_file(cmake/zebparseConfig.cmake.in
  ${CMAKE_BINARY_DIR}/zebparseConfig.cmake INSTALL_DESTINATION ${ZEB_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/zebparseConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/zebparseConfig.cmake
  ${CMAKE_BINARY_DIR}/zebparseConfigVersion.cmake DESTINATION ${ZEB_CMAKE_DIR})

# pkg-config: paths relative to where the file is found, so that the tree
# can be installed under any prefix.
file(RELATIVE_PATH pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
file(RELATIVE_PATH pc_libdir ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH pc_includedir ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
foreach(pc zebparse zebhost)
  configure_file(cmake/${pc}.pc.in ${CMAKE_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
