# Query building and dispatch.
target_sources(vorlix_lib PRIVATE
    search/Navigation.cpp
    search/QueryBuilder.cpp
)
