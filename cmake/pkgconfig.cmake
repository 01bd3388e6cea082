# pkg-config's modules, the counterparts of the CMake package's targets: oglw
# (an application: the framework and its process entry) and, on Linux,
# oglw-testing (an application's tests: the framework without main, with
# the headless desktop's script API and the frame-by-frame harness). Each
# links its entry's object whole, as the CMake targets do.
#
# On Linux a static framework brings its platform's libraries in Requires
# and Libs, so `pkg-config --libs oglw` links without --static; a shared one
# names them private. On Windows the platform is the system's libraries.

if(WIN32)
  set(OGLW_PC_REQUIRES "")
  set(OGLW_PC_REQUIRES_PRIVATE "")
  get_target_property(oglw_pc_system_libs oglw_platform INTERFACE_LINK_LIBRARIES)
  list(TRANSFORM oglw_pc_system_libs PREPEND "-l")
  string(REPLACE ";" " " OGLW_PC_LIBS "${oglw_pc_system_libs}")
  set(OGLW_PC_LIBS_PRIVATE "")
  set(oglw_pc_modules oglw)
else()
  set(oglw_pc_public opengl)
  # The modules of the system libraries the platform links for its parts.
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
  set(oglw_pc_modules oglw)
  if(OGLW_BACKEND_HEADLESS)
    list(APPEND oglw_pc_modules oglw-testing)
  endif()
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

foreach(module ${oglw_pc_modules})
  if(module STREQUAL "oglw")
    set(OGLW_PC_DESCRIPTION "${PROJECT_DESCRIPTION}: an application, with its process entry")
    set(OGLW_PC_ENTRY oglw_entry)
    set(OGLW_PC_FRAMEWORK_LIBS "-loglw_framework")
  else()
    set(OGLW_PC_DESCRIPTION
        "${PROJECT_DESCRIPTION}: an application's tests, without the process entry, with the headless desktop's script API")
    set(OGLW_PC_ENTRY oglw_test_entry)
    set(OGLW_PC_FRAMEWORK_LIBS "-loglw_game_frames -loglw_replay_test -loglw_framework")
  endif()
  if(NOT WIN32)
    string(APPEND OGLW_PC_FRAMEWORK_LIBS " -loglw_platform")
  endif()
  set(OGLW_PC_NAME ${module})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/oglw.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${module}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${module}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT development)
endforeach()
