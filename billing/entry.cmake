# Invoice entry's routines over the frame and the billing engine: the
# fields of the entry screens, date fields, detail line pages and the
# persistence of an invoice (library invoiceentry).
add_library(invoiceentry STATIC
  entry_fields.cpp
  date_fields.cpp
  line_pages.cpp
  invoice_persistence.cpp
  lookups.cpp
  after_field.cpp
  field_engine.cpp)
target_link_libraries(invoiceentry PUBLIC billingengine screenboxes jobframe records)
target_link_libraries(invoiceentry PUBLIC screenengine)

add_library(invoiceentry_test_support STATIC entry_test_support.cpp
  lookup_test_support.cpp)
target_link_libraries(invoiceentry_test_support PUBLIC invoiceentry billingengine_test_support)

suite_test(invoiceentry_test
  date_fields_test.cpp
  line_pages_test.cpp
  invoice_persistence_test.cpp
  lookups_test.cpp
  after_field_test.cpp
  field_engine_test.cpp
  LIBS invoiceentry_test_support menu)
add_dependencies(invoiceentry_test recutil)
