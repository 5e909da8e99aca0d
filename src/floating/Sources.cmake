# The Search Bar and the Search Basket.
target_sources(vorlix_lib PRIVATE
    floating/FloatingWindow.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/Bar.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Basket.cmake)
