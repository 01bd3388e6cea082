# Shared by the mingw-w64 toolchain files, which set OGLW_MINGW_TRIPLET.
set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${OGLW_MINGW_TRIPLET})

# The win32 thread model: the program has one thread and needs no
# winpthread DLL beside it.
find_program(CMAKE_C_COMPILER NAMES ${OGLW_MINGW_TRIPLET}-gcc-win32 ${OGLW_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${OGLW_MINGW_TRIPLET}-g++-win32 ${OGLW_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${OGLW_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${OGLW_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes go into the program, so it needs only system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
