# The services manager, its Open File dialog and the Edit Service dialog.
include(${CMAKE_CURRENT_LIST_DIR}/EditService.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Services.cmake)
