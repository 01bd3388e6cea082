# The include layout: every file names a header of the framework or of the
# platform by the name it is installed under, <oglw/shell/shell.h>,
# <oglw/win32.h>, <oglw/headless/headless.h>, in the tree as against an
# installed prefix.
#
# The build tree stages the headers at configure time as links to the
# sources, in one folder per part, each laid out exactly as the install lays
# them out below include/:
#
#   include/platform/oglw/    win32.h wgl.h dinput.h desktop.h (on Windows the system's mapping)
#   include/framework/oglw/   version.h, shell/ input/ image/ sprite/ math3d/: the application's API
#   include/headless/oglw/    headless/: the headless desktop's script API, for tests
#   include/internal/oglw/    the framework's own headers, never installed
#
# A target sees the parts its place allows, so the platform layer does not
# see the framework, an application does not see the framework's internals,
# and nothing sees the source folders themselves: a header named any other
# way (the old "shell/shell.h", "win32.h") is not found.

set(OGLW_STAGED_INCLUDE ${PROJECT_BINARY_DIR}/include)
# Links of an earlier configure (a header since removed or made internal)
# must not linger.
file(REMOVE_RECURSE ${OGLW_STAGED_INCLUDE})

# oglw_stage_header(<part> <source> <name> [INSTALL]): <source> is staged as
# oglw/<name> in the part's folder, and installed as include/oglw/<name>
# when INSTALL is given.
function(oglw_stage_header part source name)
  cmake_parse_arguments(S "INSTALL" "" "" ${ARGN})
  get_filename_component(source ${source} ABSOLUTE)
  set(link ${OGLW_STAGED_INCLUDE}/${part}/oglw/${name})
  get_filename_component(folder ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${source} ${link} SYMBOLIC)
  if(S_INSTALL AND OGLW_INSTALL)
    get_filename_component(subfolder oglw/${name} DIRECTORY)
    install(FILES ${source} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${subfolder} COMPONENT development)
  endif()
endfunction()

# oglw_framework_headers(PUBLIC <header>...): the headers of the calling
# subsystem folder; those listed are the application's API (staged in the
# framework part and installed), every other one is the framework's own.
function(oglw_framework_headers)
  cmake_parse_arguments(H "" "" "PUBLIC" ${ARGN})
  get_filename_component(subsystem ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header ${H_PUBLIC})
    if(NOT header IN_LIST headers)
      message(FATAL_ERROR "${subsystem}/${header} is listed as public but does not exist")
    endif()
  endforeach()
  foreach(header ${headers})
    if(header IN_LIST H_PUBLIC)
      oglw_stage_header(framework ${header} ${subsystem}/${header} INSTALL)
    else()
      oglw_stage_header(internal ${header} ${subsystem}/${header})
    endif()
  endforeach()
endfunction()
