# Compile flags shared by every target of the lobby: link lobby_flags and nothing else is needed.
add_library(lobby_flags INTERFACE)
target_compile_options(lobby_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
# The program's own code (targets with LOBBY_OWN_CODE set, not tests or tools) also warns when a
# conversion may change a value. GCC only: clang's -Wconversion also counts every sign change, which
# Qt's int sizes turn into noise.
target_compile_options(lobby_flags INTERFACE
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:$<TARGET_PROPERTY:LOBBY_OWN_CODE>>>:-Wconversion>)
if(LOBBY_WERROR)
  target_compile_options(lobby_flags INTERFACE -Werror)
endif()
target_compile_definitions(lobby_flags INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_USE_QSTRINGBUILDER
  QT_NO_FOREACH
  LOBBY_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  LOBBY_VERSION_MINOR=${PROJECT_VERSION_MINOR})
if(WIN32)
  # The Win32 API in its wide-character form, lean headers and no min/max macros, from Windows 7 on.
  target_compile_definitions(lobby_flags INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()
if(LOBBY_SANITIZE)
  target_compile_options(lobby_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(lobby_flags INTERFACE -fsanitize=address,undefined)
endif()
