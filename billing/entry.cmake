# Invoice entry's routines over the frame and the billing engine: the
# fields of the entry screens, date fields, detail line pages and the
# persistence of an invoice (library invoiceentry).
add_library(invoiceentry STATIC
  entry_fields.cpp
  date_fields.cpp
  line_pages.cpp
  invoice_persistence.cpp
  entry_screens.cpp
  billing_screen.cpp
  entry_messages.cpp
  header_check.cpp
  trans_counter.cpp
  loaded_invoice.cpp
  lookups.cpp
  after_field.cpp
  field_engine.cpp
  entry_painting.cpp)
target_link_libraries(invoiceentry PUBLIC billingengine screenboxes jobframe records)
target_link_libraries(invoiceentry PUBLIC screenengine)

add_library(invoiceentry_test_support STATIC entry_test_support.cpp
  lookup_test_support.cpp)
target_link_libraries(invoiceentry_test_support PUBLIC invoiceentry billingengine_test_support)

suite_test(invoiceentry_test
  date_fields_test.cpp
  line_pages_test.cpp
  invoice_persistence_test.cpp
  entry_screens_test.cpp
  billing_screen_test.cpp
  header_check_test.cpp
  trans_counter_test.cpp
  loaded_invoice_test.cpp
  lookups_test.cpp
  after_field_test.cpp
  field_engine_test.cpp
  LIBS invoiceentry_test_support menu)
add_dependencies(invoiceentry_test recutil)
target_link_libraries(invoiceentry_test PRIVATE mivo)
