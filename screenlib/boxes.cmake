# Boxes, key-help lines, message boxes and record-manager status texts.
add_library(screenboxes STATIC
  boxes.cpp
  key_line.cpp
  message_box.cpp
  status_text.cpp)
target_link_libraries(screenboxes PUBLIC runtime)

suite_test(screenboxes_test
  boxes_test.cpp
  key_line_test.cpp
  message_box_test.cpp
  status_text_test.cpp
  LIBS screenboxes)
