# Window tests of the Edit Service dialog.
vorlix_add_test(manager_edit_service_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EditServiceTest.cpp
)
