# Service records: records and their XML, date text, hot-key text.
vorlix_add_test(catalogue_records_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/RecordsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DateTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HotKeyTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServiceListReaderTest.cpp)
# Service tree control and service list files.
vorlix_add_test(catalogue_service_tree_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ServiceTreeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HotKeySequenceTest.cpp)
vorlix_add_test(catalogue_service_list_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ServiceListTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServiceListFetchTest.cpp)
target_compile_definitions(catalogue_service_list_test PRIVATE
    VORLIX_DEFAULTS_DIR="${CMAKE_SOURCE_DIR}/data/defaults")
# Service character sets and keywords: their attributes, the node stream, keyword lookups.
vorlix_add_test(catalogue_service_keywords_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ServiceKeywordsTest.cpp)
target_compile_definitions(catalogue_service_keywords_test PRIVATE
    VORLIX_DEFAULTS_DIR="${CMAKE_SOURCE_DIR}/data/defaults")
