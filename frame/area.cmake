# The hand-over area of the job-cost family: the common part, MIVO's and
# DURAENT's tails and the billing formula tables (library jobcostarea).
add_library(jobcostarea STATIC jobcost_area.cpp)
target_link_libraries(jobcostarea PUBLIC rtbase)

suite_test(jobcost_area_test jobcost_area_test.cpp LIBS jobcostarea)
