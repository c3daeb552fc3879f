# Cross-build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZANTOR_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix-threads variant has std::thread and std::mutex; the win32 one lacks them.
find_program(CMAKE_C_COMPILER NAMES ${ZANTOR_MINGW_TRIPLET}-gcc-posix ${ZANTOR_MINGW_TRIPLET}-gcc
             REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ZANTOR_MINGW_TRIPLET}-g++-posix ${ZANTOR_MINGW_TRIPLET}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZANTOR_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZANTOR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: libstdc++, libgcc and winpthread linked in, no DLLs to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Lets ctest run the Windows binaries through Wine when it is installed.
find_program(ZANTOR_WINE NAMES wine wine64)
if(ZANTOR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZANTOR_WINE})
endif()
