# Sources of the service catalogue; each part appends its own lines.
target_sources(vorlix_lib PRIVATE
    catalogue/DateText.cpp
    catalogue/HotKeyText.cpp
    catalogue/ServiceRecords.cpp
)

# The service tree control and its list files.
find_package(pugixml REQUIRED)
target_sources(vorlix_lib PRIVATE
    catalogue/ServiceListFetch.cpp
    catalogue/ServiceListFile.cpp
    catalogue/ServiceTree.cpp
    catalogue/ServiceTreeDelegate.cpp
    catalogue/ServiceTreeFiles.cpp
    catalogue/ServiceTreeIcons.cpp
    catalogue/ServiceTreeMenu.cpp
    catalogue/ServiceTreeModel.cpp
    catalogue/ServiceTreeNode.cpp
    catalogue/ServiceTreeStream.cpp
)
target_link_libraries(vorlix_lib PRIVATE pugixml::pugixml)
