# The packages cpack makes of this build (`cmake --build <dir> --target
# package`, or `cpack --config <dir>/CPackConfig.cmake`), from the install's
# two components:
#
#   Linux    liboglw0_<version>_<arch>.deb     the shared libraries (a shared build only)
#            liboglw-dev_<version>_<arch>.deb  headers, static libraries and .so links,
#                                              the CMake and pkg-config packages
#            oglw-<version>-Linux.tar.gz       both, under one folder
#   Windows  oglw-<version>-win32.zip / -win64.zip: the SDK (headers, libraries,
#                                              the CMake and pkg-config packages)

set(CPACK_PACKAGE_NAME oglw)
set(CPACK_PACKAGE_VENDOR "oglw")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "The oglw developers")
set(CPACK_STRIP_FILES OFF)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
else()
  set(CPACK_GENERATOR DEB TGZ)
  # The .deb packages are made one per component; the archive holds both.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_generators.cmake)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME liboglw${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME liboglw-dev)
  # What a program built against the package compiles and links with: the
  # development files of the platform layer's libraries, those of the
  # backends compiled in (for a static framework its programs link them
  # themselves; the CMake package and pkg-config look for them either way).
  set(oglw_dev_depends libgl-dev libegl-dev libglu1-mesa-dev libfreetype-dev libfontconfig-dev pkg-config)
  if(OGLW_BACKEND_X11)
    list(APPEND oglw_dev_depends libx11-dev libxi-dev libxrandr-dev libxft-dev libxext-dev libxss-dev)
  endif()
  if(OGLW_BACKEND_WAYLAND)
    list(APPEND oglw_dev_depends libwayland-dev libxkbcommon-dev libcairo2-dev)
  endif()
  string(REPLACE ";" ", " CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${oglw_dev_depends}")
  if(BUILD_SHARED_LIBS)
    set(CPACK_COMPONENTS_ALL runtime development)
    set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
    set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
  else()
    # A static framework has nothing to run on its own.
    set(CPACK_COMPONENTS_ALL development)
  endif()
endif()
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "${PROJECT_DESCRIPTION}: the shared libraries")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "${PROJECT_DESCRIPTION}: headers, libraries, the CMake and pkg-config packages, the test harness")
include(CPack)
