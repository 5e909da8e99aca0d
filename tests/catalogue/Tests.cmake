# Service records: records and their XML, date text, hot-key text.
vorlix_add_test(catalogue_records_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/RecordsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DateTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HotKeyTextTest.cpp)
