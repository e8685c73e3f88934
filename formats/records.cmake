# The billing format records of MIVOBIL1 and MIVOBIL2.
add_library(formatrecords STATIC billing_format_record.cpp)
target_link_libraries(formatrecords PUBLIC recfields)

suite_test(billing_format_record_test billing_format_record_test.cpp LIBS formatrecords)
