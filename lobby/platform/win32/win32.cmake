# The Win32 registry, window, shell and map-search code of the lobby and the helper the Linux lobby
# runs under Wine: <bin>/lobby-wine-helper.exe.
set(_platform_win32 ${CMAKE_CURRENT_LIST_DIR})
add_library(lobby_win32_platform STATIC
  ${_platform_win32}/win32_registry.cpp
  ${_platform_win32}/win32_windows.cpp
  ${_platform_win32}/win32_shell.cpp
  ${_platform_win32}/win32_error_text.cpp
  ${_platform_win32}/win32_map_files.cpp
  ${_platform_win32}/win32_hamachi.cpp
  ${_platform_win32}/helper_line.cpp
  ${_platform_win32}/helper_operations.cpp)
target_include_directories(lobby_win32_platform PUBLIC ${_platform_win32})
# The plain-C++ pieces it shares with the lobby (#include "platform/hex_digit.h").
get_filename_component(_lobby_sources ${_platform_win32}/../.. ABSOLUTE)
target_include_directories(lobby_win32_platform PRIVATE ${_lobby_sources})
target_link_libraries(lobby_win32_platform PUBLIC win32_flags advapi32 user32 shell32 ole32)

# A console program: its standard input and output are the lobby's pipe.
add_executable(lobby-wine-helper ${_platform_win32}/lobby_wine_helper_main.cpp)
target_link_libraries(lobby-wine-helper PRIVATE lobby_win32_platform)
