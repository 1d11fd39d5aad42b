# The network-window add-on: <bin>/netpanel.exe, with netpanel.ini beside it.
set(_netpanel ${CMAKE_CURRENT_LIST_DIR})
add_executable(netpanel WIN32
  ${_netpanel}/netpanel_main.cpp
  ${_netpanel}/banner.cpp
  ${_netpanel}/command_line.cpp
  ${_netpanel}/control_layout.cpp
  ${_netpanel}/data_file_name.cpp
  ${_netpanel}/file_crc32.cpp
  ${_netpanel}/gta2_language.cpp
  ${_netpanel}/gta2_process.cpp
  ${_netpanel}/map_addon.cpp
  ${_netpanel}/map_catalogue.cpp
  ${_netpanel}/map_watch.cpp
  ${_netpanel}/netpanel_settings.cpp
  ${_netpanel}/network_window_finder.cpp
  ${_netpanel}/own_folder.cpp
  ${_netpanel}/wine_check.cpp)
target_link_libraries(netpanel PRIVATE win32_flags user32 gdi32 shell32 advapi32 comctl32)
if(NOT MSVC)
  target_compile_options(netpanel PRIVATE -Werror -Wpedantic)
endif()
configure_file(${_netpanel}/netpanel.ini ${LOBBY_WIN32_OUTPUT_DIR}/netpanel.ini COPYONLY)
