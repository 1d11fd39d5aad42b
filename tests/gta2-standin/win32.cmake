# The GTA2 stand-in, one copy per version the lobby tells apart, each named gta2.exe in
# <bin>/gta2-standin/<version label>/ (9.6, 9.6F, 10.3, 10.5, 8.9, 10.5.0.1).
set(_standin ${CMAKE_CURRENT_LIST_DIR})
add_library(gta2_standin_core STATIC
  ${_standin}/direct_play_address.cpp
  ${_standin}/gta2_registry.cpp
  ${_standin}/map_list.cpp
  ${_standin}/network_window.cpp
  ${_standin}/session_link.cpp
  ${_standin}/standin_record.cpp)
target_include_directories(gta2_standin_core PUBLIC ${_standin})
target_link_libraries(gta2_standin_core PUBLIC win32_flags dplay_enum comctl32 advapi32 shell32 user32)

foreach(version 9.6.0.0 10.3.0.0 10.5.0.0 8.9.0.0 10.5.0.1)
  string(REPLACE "." ";" parts ${version})
  list(GET parts 0 V1)
  list(GET parts 1 V2)
  list(GET parts 2 V3)
  list(GET parts 3 V4)
  string(REGEX REPLACE "(\\.0)?\\.0$" "" label ${version})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/gta2-standin-${label}.rc)
  configure_file(${_standin}/version.rc.in ${rc} @ONLY)
  # windres reports no included files to the build tool.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${_standin}/network_window.rc)
  add_executable(gta2-standin-${label} WIN32 ${_standin}/main.cpp ${rc})
  target_include_directories(gta2-standin-${label} PRIVATE ${_standin})
  target_link_libraries(gta2-standin-${label} PRIVATE gta2_standin_core)
  set_target_properties(gta2-standin-${label} PROPERTIES
    OUTPUT_NAME gta2
    RUNTIME_OUTPUT_DIRECTORY ${LOBBY_WIN32_OUTPUT_DIR}/gta2-standin/${label})
endforeach()

# 9.6.0.0 of exactly 1 667 072 bytes is the fixed 9.6 ("9.6F").
set(_padded ${LOBBY_WIN32_OUTPUT_DIR}/gta2-standin/9.6F/gta2.exe)
add_custom_command(OUTPUT ${_padded}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=$<TARGET_FILE:gta2-standin-9.6> -DTARGET=${_padded} -DSIZE=1667072
          -P ${_standin}/pad_to_size.cmake
  DEPENDS gta2-standin-9.6 ${_standin}/pad_to_size.cmake
  VERBATIM)
add_custom_target(gta2-standin-9.6F ALL DEPENDS ${_padded})
