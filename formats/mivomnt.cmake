# The billing formats maintenance program MIVOMNT.
add_library(mivomnt STATIC mivomnt.cpp mivomnt_screens.cpp)
target_link_libraries(mivomnt PUBLIC screenengine records screenboxes jobframe)
add_executable(MIVOMNT mivomnt_main.cpp)
target_link_libraries(MIVOMNT PRIVATE mivomnt)
