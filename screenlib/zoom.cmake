# Zoom look-up windows over zoom definition files, and zdfutil, which makes
# those files from a readable description.
add_library(zoomdef STATIC zoom_definition.cpp zoom_description.cpp)
target_link_libraries(zoomdef PUBLIC numformat records rtscreen)

add_executable(zdfutil zdfutil.cpp)
target_link_libraries(zdfutil PRIVATE zoomdef recman CLI11::CLI11)

suite_test(zoomdef_test zoom_definition_test.cpp zoom_description_test.cpp LIBS zoomdef)
target_compile_definitions(zoomdef_test PRIVATE
  DEMO_ZOOM_DESCRIPTION="${CMAKE_SOURCE_DIR}/demo/zoom/FENDRO.zoom")

add_library(zoom STATIC zoom_files.cpp zoom_window.cpp)
target_link_libraries(zoom PUBLIC zoomdef screenboxes jobframe runtime)

# The window's tests run in a throw-away installation (tests/e2e).
suite_test(zoom_window_test zoom_window_test.cpp LIBS zoom recman e2e_harness)
