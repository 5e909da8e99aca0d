# The Edit Service dialog.
target_sources(vorlix_lib PRIVATE
    manager/EditService.cpp
    manager/EditServiceKeys.cpp
    manager/EditServiceRun.cpp
)
