# The DirectPlay enumeration responder for Win32 programs (the GTA2 stand-in).
add_library(dplay_enum STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dplay_enum_request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dplay_enum_responder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dplay_socket_win32.cpp)
target_include_directories(dplay_enum PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dplay_enum PUBLIC win32_flags ws2_32)
