# The frame of the job-cost programs: record-manager call and status
# classes, files, file paths, program start, error trap and transfer of
# control, screen routines, record reads and walks.
add_library(jobframe STATIC
  frame.cpp
  record_call.cpp
  record_reads.cpp
  data_files.cpp
  file_paths.cpp
  program_control.cpp
  screen_primitives.cpp
  common_functions.cpp
  program_forms.cpp)
target_link_libraries(jobframe PUBLIC runtime jobcostarea)

suite_test(frame_functions_test common_functions_test.cpp LIBS jobframe)
suite_test(frame_test frame_test.cpp LIBS jobframe e2e_harness)
add_dependencies(frame_test recutil)
