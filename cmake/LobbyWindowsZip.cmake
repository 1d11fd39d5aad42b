# `windows_zip`: anywhere-lobby-<version>-win64.zip, everything a Windows player needs in one folder:
# the program and its sound module, netpanel, the flags and the help file, the Qt libraries and the
# plugins the program loads, and the MinGW runtime. Nothing else to install.
get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT _qt_core_dll)
  get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(LOBBY_QT_BIN "${_qt_core_dll}" DIRECTORY)
get_filename_component(LOBBY_QT_PLUGINS "${LOBBY_QT_BIN}/../plugins" ABSOLUTE)

# The MinGW runtime the Qt libraries were built against (the lobby's own code links it statically).
set(LOBBY_MINGW_RUNTIME "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}")
    file(GLOB found /usr/lib/gcc/x86_64-w64-mingw32/*-posix/${dll} /usr/x86_64-w64-mingw32/lib/${dll})
    list(GET found 0 found)
  endif()
  if(NOT EXISTS "${found}")
    message(FATAL_ERROR "The MinGW runtime ${dll} was not found")
  endif()
  list(APPEND LOBBY_MINGW_RUNTIME "${found}")
endforeach()

set(LOBBY_ZIP_NAME anywhere-lobby-${PROJECT_VERSION}-win64)
add_custom_target(windows_zip
  COMMAND ${CMAKE_COMMAND}
    -DBUILT=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    -DQT_BIN=${LOBBY_QT_BIN}
    -DQT_PLUGINS=${LOBBY_QT_PLUGINS}
    "-DMINGW_RUNTIME=${LOBBY_MINGW_RUNTIME}"
    -DSTRIP=${CMAKE_STRIP}
    -DSTAGE=${CMAKE_BINARY_DIR}/${LOBBY_ZIP_NAME}
    -DZIP=${CMAKE_BINARY_DIR}/${LOBBY_ZIP_NAME}.zip
    -P ${PROJECT_SOURCE_DIR}/cmake/make_windows_zip.cmake
  DEPENDS anywhere-lobby lobby_alert_sound netpanel
  COMMENT "Packing ${LOBBY_ZIP_NAME}.zip"
  VERBATIM)
