# The frame's formula compiler and evaluator: the parts every formula
# language shares, and the billing formulas over their tables.
set(FORMULA_SOURCES
  formula_tokens.cpp
  formula_compiler.cpp
  formula_evaluator.cpp
  billing_formula.cpp)

add_library(formula STATIC ${FORMULA_SOURCES})

suite_test(formula_test
  formula_tokens_test.cpp
  billing_formula_test.cpp
  billing_formula_random_test.cpp
  LIBS formula)

# libFuzzer needs clang: configure with CXX=clang++ to get this target.
suite_fuzz(formula_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_corpus
  billing_formula_fuzz.cpp ${FORMULA_SOURCES})

if(SUITE_BENCHMARKS)
  add_executable(formula_bench billing_formula_bench.cpp)
  target_link_libraries(formula_bench PRIVATE formula benchmark::benchmark)
endif()
