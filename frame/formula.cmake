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
# Its test is a short run (20 seconds) from the corpus kept in the tree,
# fuzz_corpus/; what the run adds to the corpus and any input that fails
# go to the build folder, never into the tree.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(formula_fuzz billing_formula_fuzz.cpp ${FORMULA_SOURCES})
  target_compile_options(formula_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(formula_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  set(FORMULA_FUZZ_OUT ${CMAKE_CURRENT_BINARY_DIR}/formula_fuzz)
  file(MAKE_DIRECTORY ${FORMULA_FUZZ_OUT}/corpus)
  add_test(NAME formula_fuzz
    COMMAND formula_fuzz -max_total_time=20 -timeout=10 -artifact_prefix=${FORMULA_FUZZ_OUT}/
            ${FORMULA_FUZZ_OUT}/corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_corpus)
  set_tests_properties(formula_fuzz PROPERTIES LABELS fuzz TIMEOUT 120)
endif()

if(SUITE_BENCHMARKS)
  add_executable(formula_bench billing_formula_bench.cpp)
  target_link_libraries(formula_bench PRIVATE formula benchmark::benchmark)
endif()
