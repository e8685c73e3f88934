# Screen and keyboard of the run-time module: the cell buffer, its terminal
# and headless backends, key decoding and key scripts, and the Rt* screen
# and key services. Included from runtime/CMakeLists.txt.
#
# The terminal backend needs the wide-character ncurses. find_package(Curses)
# without CURSES_NEED_WIDE finds the narrow libcurses, which must not be
# linked beside ncursesw, so ncursesw and its terminfo library are named here.

set(RTSCREEN_DIR ${CMAKE_CURRENT_LIST_DIR})

suite_library(RTSCREEN_NCURSESW ncursesw)
suite_library(RTSCREEN_TINFO tinfo)

add_library(rtscreen STATIC
  ${RTSCREEN_DIR}/cp437.cpp
  ${RTSCREEN_DIR}/screen_buffer.cpp
  ${RTSCREEN_DIR}/keyboard.cpp
  ${RTSCREEN_DIR}/key_script.cpp
  ${RTSCREEN_DIR}/display_headless.cpp
  ${RTSCREEN_DIR}/display_terminal.cpp
  ${RTSCREEN_DIR}/rt_screen.cpp
  ${RTSCREEN_DIR}/rt_screen_cells.cpp
  ${RTSCREEN_DIR}/rt_screen_windows.cpp
  ${RTSCREEN_DIR}/rt_screen_texts.cpp
  ${RTSCREEN_DIR}/rt_screen_no_effect.cpp)
target_include_directories(rtscreen PUBLIC ${RTSCREEN_DIR}/..)
target_compile_definitions(rtscreen PRIVATE NCURSES_WIDECHAR=1)
target_link_libraries(rtscreen PUBLIC rtbase recman ${RTSCREEN_NCURSESW} ${RTSCREEN_TINFO})

# A pseudo-terminal for driving the terminal backend in tests and the
# benchmark: keys typed into it, the bytes written to the terminal captured.
add_library(rtscreen_testing STATIC ${RTSCREEN_DIR}/display_test_terminal.cpp)
target_link_libraries(rtscreen_testing PUBLIC rtscreen util)

suite_test(cp437_test ${RTSCREEN_DIR}/cp437_test.cpp LIBS rtscreen)
suite_test(screen_buffer_test ${RTSCREEN_DIR}/screen_buffer_test.cpp LIBS rtscreen)
suite_test(keyboard_test ${RTSCREEN_DIR}/keyboard_test.cpp LIBS rtscreen)
suite_test(key_script_test ${RTSCREEN_DIR}/key_script_test.cpp LIBS rtscreen)
suite_test(display_headless_test ${RTSCREEN_DIR}/display_headless_test.cpp LIBS rtscreen)
suite_test(display_terminal_test ${RTSCREEN_DIR}/display_terminal_test.cpp
  LIBS rtscreen_testing)
suite_test(rt_screen_test ${RTSCREEN_DIR}/rt_screen_test.cpp LIBS rtscreen)

if(SUITE_BENCHMARKS)
  add_executable(screen_bench ${RTSCREEN_DIR}/display_terminal_bench.cpp)
  target_link_libraries(screen_bench PRIVATE rtscreen_testing benchmark::benchmark)
  set_target_properties(screen_bench PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
