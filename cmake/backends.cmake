# The platform layer's display-system backends, each a build option:
#
#   OGLW_BACKEND_X11        the X desktop (Xlib and its extensions, GLX)
#   OGLW_BACKEND_WAYLAND    a Wayland compositor (libwayland, EGL, xkbcommon, cairo)
#   OGLW_BACKEND_HEADLESS   the headless desktop (EGL on a surfaceless
#                           display) and its script API, which the test
#                           suites and oglw::testing are built on
#
# Each is on by default when what it needs is found, and left out, with a
# line saying why, when it is not; asked for (=ON) without what it needs, the
# configuration stops and names what is missing. OGLW_COMPILED_BACKENDS lists
# the compiled ones, in the order the layer tries them; the layer's list of
# backends (platform/backends.cpp) and the libraries the platform links are
# made from it. A backend's entry there is its table (the function naming it)
# and the variable that names its session (none: chosen only by name).

set(OGLW_BACKEND_x11_TABLE X11Backend)
set(OGLW_BACKEND_x11_SESSION DISPLAY)
set(OGLW_BACKEND_wayland_TABLE WaylandBackend)
set(OGLW_BACKEND_wayland_SESSION WAYLAND_DISPLAY)
set(OGLW_BACKEND_headless_TABLE HeadlessBackend)
set(OGLW_BACKEND_headless_SESSION "")

# What each backend needs; <name>_missing holds what was not found.
find_package(X11)
set(x11_missing "")
foreach(part X11 Xi Xrandr Xft Xext Xss)
  if(part STREQUAL "X11")
    set(found ${X11_FOUND})
  else()
    set(found ${X11_${part}_FOUND})
  endif()
  if(NOT found)
    list(APPEND x11_missing "lib${part}")
  endif()
endforeach()
if(NOT TARGET OpenGL::GLX)
  list(APPEND x11_missing "GLX")
endif()

# The Wayland backend's libraries and its protocol generator, through
# pkg-config.
set(OGLW_WAYLAND_PACKAGES wayland-client wayland-egl wayland-cursor xkbcommon cairo cairo-ft)
set(wayland_missing "")
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  foreach(module ${OGLW_WAYLAND_PACKAGES} wayland-scanner wayland-protocols)
    pkg_check_modules(oglw_probe_${module} QUIET ${module})
    if(NOT oglw_probe_${module}_FOUND)
      list(APPEND wayland_missing ${module})
    endif()
  endforeach()
else()
  set(wayland_missing pkg-config)
endif()

set(headless_missing "")
if(NOT TARGET OpenGL::EGL)
  set(headless_missing EGL)
endif()

set(OGLW_COMPILED_BACKENDS "")
set(oglw_left_out "")
foreach(backend x11 wayland headless)
  string(TOUPPER ${backend} option)
  set(option OGLW_BACKEND_${option})
  if(${backend}_missing)
    set(default OFF)
  else()
    set(default ON)
  endif()
  option(${option} "Build the ${backend} backend (on when what it needs is found)" ${default})
  string(REPLACE ";" ", " missing "${${backend}_missing}")
  if(${option} AND missing)
    message(FATAL_ERROR "${option} is ON, but the ${backend} backend needs what was not found: ${missing}. "
                        "Install it (./scripts/run and ./scripts/test install what they build), "
                        "or configure with -D${option}=OFF.")
  elseif(${option})
    list(APPEND OGLW_COMPILED_BACKENDS ${backend})
  elseif(missing)
    list(APPEND oglw_left_out "${backend} (not found: ${missing})")
  else()
    list(APPEND oglw_left_out "${backend} (${option} is OFF)")
  endif()
endforeach()

if(NOT OGLW_COMPILED_BACKENDS)
  message(FATAL_ERROR "No backend to build: the platform layer needs at least one of "
                      "OGLW_BACKEND_X11, OGLW_BACKEND_WAYLAND and OGLW_BACKEND_HEADLESS.")
endif()
string(REPLACE ";" " " compiled "${OGLW_COMPILED_BACKENDS}")
message(STATUS "oglw backends: ${compiled}")
if(oglw_left_out)
  string(REPLACE ";" "; " left_out "${oglw_left_out}")
  message(STATUS "oglw backends left out: ${left_out}")
endif()

if(OGLW_BACKEND_WAYLAND)
  pkg_check_modules(OGLW_WAYLAND REQUIRED IMPORTED_TARGET ${OGLW_WAYLAND_PACKAGES})
  pkg_get_variable(OGLW_WAYLAND_SCANNER wayland-scanner wayland_scanner)
  pkg_get_variable(OGLW_WAYLAND_PROTOCOLS wayland-protocols pkgdatadir)
endif()

# oglw_platform_dependencies(<pc_modules> <find_lines>): what an installed
# static framework brings in for the libraries the platform links
# (OGLW_PLATFORM_LIBS, gathered from the parts of the layer): their
# pkg-config modules, and the lines oglwConfig.cmake finds them with.
function(oglw_platform_dependencies pc_out find_out)
  get_property(libs GLOBAL PROPERTY OGLW_PLATFORM_LIBS)
  list(REMOVE_DUPLICATES libs)
  set(pc "")
  set(packages "")
  set(gl_components OpenGL)
  foreach(lib ${libs})
    if(lib MATCHES "^OpenGL::(GLX|EGL|GLU)$")
      string(TOLOWER ${CMAKE_MATCH_1} module)
      list(APPEND pc ${module})
      if(NOT CMAKE_MATCH_1 STREQUAL "GLU")
        list(APPEND gl_components ${CMAKE_MATCH_1})
      endif()
    elseif(lib MATCHES "^X11::(X11|Xi|Xrandr|Xft|Xext|Xss)$")
      string(TOLOWER ${CMAKE_MATCH_1} module)
      string(REPLACE "xss" "xscrnsaver" module ${module})
      list(APPEND pc ${module})
      list(APPEND packages X11)
    elseif(lib STREQUAL "Freetype::Freetype")
      list(APPEND pc freetype2)
      list(APPEND packages Freetype)
    elseif(lib STREQUAL "Fontconfig::Fontconfig")
      list(APPEND pc fontconfig)
      list(APPEND packages Fontconfig)
    elseif(lib STREQUAL "PkgConfig::OGLW_WAYLAND")
      list(APPEND pc ${OGLW_WAYLAND_PACKAGES})
    elseif(NOT lib STREQUAL "Threads::Threads")
      message(FATAL_ERROR "oglw_platform_dependencies: no pkg-config module known for ${lib}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES pc)
  list(REMOVE_DUPLICATES packages)
  list(REMOVE_DUPLICATES gl_components)
  string(REPLACE ";" " " gl_components "${gl_components}")
  set(lines "find_dependency(OpenGL COMPONENTS ${gl_components})\n")
  foreach(package ${packages})
    string(APPEND lines "  find_dependency(${package})\n")
  endforeach()
  if("PkgConfig::OGLW_WAYLAND" IN_LIST libs)
    string(REPLACE ";" " " wayland "${OGLW_WAYLAND_PACKAGES}")
    string(APPEND lines "  find_dependency(PkgConfig)\n  pkg_check_modules(OGLW_WAYLAND REQUIRED IMPORTED_TARGET ${wayland})\n")
  endif()
  set(${pc_out} ${pc} PARENT_SCOPE)
  set(${find_out} "${lines}" PARENT_SCOPE)
endfunction()
