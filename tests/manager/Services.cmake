# Window tests of the services manager and its Open File dialog.
vorlix_add_test(manager_services_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ServicesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServicesFileTest.cpp
)
