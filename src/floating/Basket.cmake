# The Search Basket.
target_sources(vorlix_lib PRIVATE
    floating/Basket.cpp
    floating/BasketDrop.cpp
)
