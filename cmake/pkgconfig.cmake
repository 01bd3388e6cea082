# pkg-config's two modules, the counterparts of the CMake package's two
# targets: oglw (an application: the framework and its process entry) and
# oglw-testing (an application's tests: the framework without main). Each
# links its entry's object whole, as the CMake targets do.
#
# A static framework brings its platform's libraries in Requires and Libs,
# so `pkg-config --libs oglw` links without --static; a shared one names
# them private.

set(oglw_pc_public opengl)
oglw_platform_dependencies(oglw_pc_private oglw_find_lines)
set(oglw_pc_private_libs -pthread ${CMAKE_DL_LIBS})
list(TRANSFORM oglw_pc_private_libs PREPEND "-l" REGEX "^[^-]")
string(REPLACE ";" " " oglw_pc_private_libs "${oglw_pc_private_libs}")
if(BUILD_SHARED_LIBS)
  string(REPLACE ";" " " OGLW_PC_REQUIRES "${oglw_pc_public}")
  string(REPLACE ";" " " OGLW_PC_REQUIRES_PRIVATE "${oglw_pc_private}")
  set(OGLW_PC_LIBS "")
  set(OGLW_PC_LIBS_PRIVATE "${oglw_pc_private_libs}")
else()
  string(REPLACE ";" " " OGLW_PC_REQUIRES "${oglw_pc_public};${oglw_pc_private}")
  set(OGLW_PC_REQUIRES_PRIVATE "")
  set(OGLW_PC_LIBS "${oglw_pc_private_libs}")
  set(OGLW_PC_LIBS_PRIVATE "")
endif()

# The files name the prefix from where they are, so an install moved with
# `cmake --install --prefix` still finds itself.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(OGLW_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(OGLW_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH up /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(OGLW_PC_PREFIX "\${pcfiledir}/${up}")
  set(OGLW_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(OGLW_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(OGLW_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()

set(oglw_pc_modules oglw)
if(OGLW_BACKEND_HEADLESS)
  list(APPEND oglw_pc_modules oglw-testing)
endif()
foreach(module ${oglw_pc_modules})
  if(module STREQUAL "oglw")
    set(OGLW_PC_DESCRIPTION "${PROJECT_DESCRIPTION}: an application, with its process entry")
    set(OGLW_PC_ENTRY oglw_entry)
  else()
    set(OGLW_PC_DESCRIPTION
        "${PROJECT_DESCRIPTION}: an application's tests, without the process entry, with the headless desktop's script API")
    set(OGLW_PC_ENTRY oglw_test_entry)
  endif()
  set(OGLW_PC_NAME ${module})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/oglw.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${module}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${module}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
