# The test probe that inspects the taken-over network window from inside Wine: <bin>/netpanel-probe.exe.
add_executable(netpanel-probe ${CMAKE_CURRENT_LIST_DIR}/netpanel_probe.cpp)
target_link_libraries(netpanel-probe PRIVATE win32_flags user32 comctl32)
if(NOT MSVC)
  target_compile_options(netpanel-probe PRIVATE -Werror)
endif()
