# Window tests of the Search Bar.
vorlix_add_test(floating_bar_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BarSubmissionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BarSelectionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BarWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BarKeywordTest.cpp
)
