# Cross-builds for Windows x86_64 on Linux with MinGW-w64 (posix thread model).
#
# The Win32 programs (no Qt):
#   cmake -S win32 -B <dir> -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The lobby itself, against the Windows Qt that scripts/build-windows-qt.sh builds, with the Linux
# Qt's moc, rcc and uic running during the build:
#   cmake -S . -B <dir> -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH="$(scripts/build-windows-qt.sh | tail -1)" -DQT_HOST_PATH=/usr
# scripts/build-windows-qt.sh builds that Qt with a copy of this very file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw_prefix x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${_mingw_prefix}-gcc-posix ${_mingw_prefix}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_mingw_prefix}-g++-posix ${_mingw_prefix}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_mingw_prefix}-windres windres REQUIRED)

# Headers, libraries and packages come only from the MinGW sysroot and from the prefixes given in
# CMAKE_PREFIX_PATH (the Windows Qt), never from the Linux system; programs come from the Linux
# system. Each prefix becomes a root of its own, as CMake would otherwise look for it re-rooted
# below the sysroot.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw_prefix} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
