# The progress billing engine: billing inputs, the progress bill and the
# filling of invoice lines (library billingengine).
add_library(billingengine STATIC
  billing_format.cpp
  billing_inputs.cpp
  cost_filter.cpp
  progress_bill.cpp
  invoice_lines.cpp
  billing_engine.cpp)
target_link_libraries(billingengine PUBLIC jobframe formula numformat records)

add_library(billingengine_test_support STATIC engine_test_support.cpp)
target_link_libraries(billingengine_test_support PUBLIC billingengine jobcostconfig
  e2e_harness recman)

suite_test(billingengine_test
  billing_engine_test.cpp
  invoice_lines_test.cpp
  billing_inputs_test.cpp
  LIBS billingengine_test_support)

if(SUITE_BENCHMARKS)
  add_executable(billingengine_bench billing_engine_bench.cpp)
  target_link_libraries(billingengine_bench PRIVATE billingengine_test_support
    benchmark::benchmark)
endif()
