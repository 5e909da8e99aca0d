# The services manager and its Open File dialog.
target_sources(vorlix_lib PRIVATE
    manager/ServiceOpen.cpp
    manager/Services.cpp
    manager/ServicesFile.cpp
)
