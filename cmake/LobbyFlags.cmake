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
# Optimised Linux builds (the Debian package's) get the hardening Debian builds with: checked libc
# calls, stack guards and a read-only relocation table bound at start. GCC here makes PIE already.
# Unoptimised builds are left alone: _FORTIFY_SOURCE needs optimisation and warns without it.
if(NOT WIN32)
  set(_lobby_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  target_compile_options(lobby_flags INTERFACE
    "$<${_lobby_optimised}:-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
  target_link_options(lobby_flags INTERFACE "$<${_lobby_optimised}:LINKER:-z,relro,-z,now>")
endif()
