# The job-cost configuration, the entry screens' field tables, and the
# invoice entry set-up program MIVO.
add_library(jobcostconfig STATIC jobcost_config.cpp entry_field_tables.cpp)
target_link_libraries(jobcostconfig PUBLIC records jobcostarea)

suite_test(jobcost_config_test
  jobcost_config_test.cpp
  entry_field_tables_test.cpp
  LIBS jobcostconfig)

add_library(controlreads STATIC control_reads.cpp)
target_link_libraries(controlreads PUBLIC jobframe jobcostconfig)

add_library(mivo STATIC mivo.cpp)
target_link_libraries(mivo PUBLIC jobframe jobcostconfig controlreads records formula)
add_executable(MIVO mivo_main.cpp)
target_link_libraries(MIVO PRIVATE mivo)
suite_test(mivo_test mivo_test.cpp LIBS mivo)
