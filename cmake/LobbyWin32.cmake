# Cross-builds the Win32 programs (win32/) with MinGW-w64 as an external project; their .exe files
# land in ${CMAKE_BINARY_DIR}/bin. Targets that need them depend on `lobby_win32`.
find_program(LOBBY_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix)
if(LOBBY_MINGW_CXX)
  set(_lobby_win32_default ON)
else()
  set(_lobby_win32_default OFF)
endif()
option(LOBBY_BUILD_WIN32 "Cross-build the Win32 programs with MinGW-w64" ${_lobby_win32_default})

if(LOBBY_BUILD_WIN32)
  include(ExternalProject)
  ExternalProject_Add(lobby_win32
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/win32
    BINARY_DIR ${CMAKE_BINARY_DIR}/win32
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DLOBBY_WIN32_OUTPUT_DIR=${CMAKE_BINARY_DIR}/bin
    # The sub-build decides what changed; without this, edits to Win32 sources would go unnoticed.
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
endif()
