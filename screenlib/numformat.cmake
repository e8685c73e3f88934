# The shared screen library: number masks.
add_library(numformat STATIC number_format.cpp)

suite_test(numformat_test number_format_test.cpp LIBS numformat)
