# The table-driven screen engine of the maintenance programs (library
# screenengine).
add_library(screenengine STATIC
  screen_engine_display.cpp
  screen_engine_entry.cpp
  screen_engine_lookup.cpp
  screen_engine_tables.cpp)
target_link_libraries(screenengine PUBLIC jobframe records numformat zoom runtime)

suite_test(screen_engine_test screen_engine_test.cpp screen_engine_tables_test.cpp
  LIBS screenengine jobcostconfig)
