# Emptying a data file: re-created from its statistics or purged record by
# record, and replaced by a copy of its initial file (library fileinit).
add_library(fileinit STATIC file_initialise.cpp)
target_link_libraries(fileinit PUBLIC jobframe)

suite_test(file_initialise_test file_initialise_test.cpp LIBS fileinit e2e_harness)
add_dependencies(file_initialise_test recutil)
