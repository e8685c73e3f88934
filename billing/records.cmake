# The invoice header, line and scratch records.
add_library(invoicerecords STATIC invoice_record.cpp)
target_link_libraries(invoicerecords PUBLIC recfields)

suite_test(invoice_record_test invoice_record_test.cpp LIBS invoicerecords)
