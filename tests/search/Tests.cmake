# Query building and dispatch.
vorlix_add_test(search_query_builder_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/QueryBuilderTest.cpp)
vorlix_add_test(search_navigation_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/NavigationTest.cpp)
vorlix_add_test(search_query_charset_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/QueryCharsetTest.cpp)
vorlix_add_test(search_refused_page_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/RefusedPageTest.cpp)
