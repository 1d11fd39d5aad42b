# lobby_add_test(NAME name SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s])
# One Qt Test executable per unit, registered with ctest. Tests run headless (offscreen platform) on
# a 1366x768 screen, a common laptop's.
function(lobby_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE lobby_core Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/support/screens/laptop-1x.json;LC_ALL=C.UTF-8;LOBBY_SOURCE_DIR=${PROJECT_SOURCE_DIR};LOBBY_BINARY_DIR=${PROJECT_BINARY_DIR};ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# lobby_add_wine_test(NAME name SOURCES ... [INCLUDES ...] [TIMEOUT s])
# A test that runs our Win32 programs under a fresh Wine prefix (the WineEnv fixture): labelled
# "wine", built after the cross-built programs, with room for Wine's first start.
function(lobby_add_wine_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;INCLUDES" ${ARGN})
  set(wine ${PROJECT_SOURCE_DIR}/tests/support/wine)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 400)
  endif()
  lobby_add_test(NAME ${T_NAME} SOURCES ${T_SOURCES} ${wine}/wine_env.cpp ${wine}/wine_env.h LABELS wine TIMEOUT ${T_TIMEOUT})
  target_include_directories(${T_NAME} PRIVATE ${wine} ${T_INCLUDES})
  if(TARGET lobby_win32)
    add_dependencies(${T_NAME} lobby_win32)
  endif()
endfunction()
