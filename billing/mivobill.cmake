# The invoice entry program MIVOBILL, started by MIVO.
add_library(mivobill STATIC mivobill.cpp)
target_link_libraries(mivobill PUBLIC invoiceentry)
add_executable(MIVOBILL mivobill_main.cpp)
target_link_libraries(MIVOBILL PRIVATE mivobill)
