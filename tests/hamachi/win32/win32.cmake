# Hamachi for Windows under Wine: our stand-in hamachi.exe (<bin>/hamachi-standin/hamachi.exe) and the
# program that runs the lobby's Win32 Hamachi code for the test (<bin>/hamachi-check.exe).
add_executable(hamachi-standin WIN32 ${CMAKE_CURRENT_LIST_DIR}/hamachi_standin_main.cpp)
target_link_libraries(hamachi-standin PRIVATE win32_flags shell32)
set_target_properties(hamachi-standin PROPERTIES
  OUTPUT_NAME hamachi
  RUNTIME_OUTPUT_DIRECTORY ${LOBBY_WIN32_OUTPUT_DIR}/hamachi-standin)

add_executable(hamachi-check ${CMAKE_CURRENT_LIST_DIR}/hamachi_check_main.cpp)
target_link_libraries(hamachi-check PRIVATE lobby_win32_platform)
