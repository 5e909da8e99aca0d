# The services manager, its Open File dialog and the Edit Service dialog.
include(${CMAKE_CURRENT_LIST_DIR}/EditService.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/Services.cmake OPTIONAL)
