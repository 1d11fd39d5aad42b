# The test driver that works GTA2's network window from inside Wine: <bin>/standin-driver.exe.
add_executable(standin-driver ${CMAKE_CURRENT_LIST_DIR}/standin_driver.cpp)
target_link_libraries(standin-driver PRIVATE win32_flags user32 gdi32)
