# Query building and telling a refused page belong to the domain; dispatching a lookup to a
# browser to the windows.
target_sources(vorlix_domain PRIVATE
    search/QueryBuilder.cpp
    search/RefusedPage.cpp
)
target_sources(vorlix_lib PRIVATE
    search/Navigation.cpp
)
