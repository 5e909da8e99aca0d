# Service records, tree nodes and their stream, date text and the list files: domain code.
find_package(pugixml REQUIRED)
target_sources(vorlix_domain PRIVATE
    catalogue/DateText.cpp
    catalogue/ServiceTreeNode.cpp
)

# The service tree control, its menus and the remote list fetch with its progress dialog.
target_sources(vorlix_lib PRIVATE
    catalogue/HotKeyText.cpp
    catalogue/ServiceRecords.cpp
    catalogue/ServiceListFile.cpp
    catalogue/ServiceListFetch.cpp
    catalogue/ServiceTree.cpp
    catalogue/ServiceTreeDelegate.cpp
    catalogue/ServiceTreeFiles.cpp
    catalogue/ServiceTreeIcons.cpp
    catalogue/ServiceTreeMenu.cpp
    catalogue/ServiceTreeModel.cpp
    catalogue/ServiceTreeStream.cpp
)
target_link_libraries(vorlix_lib PRIVATE pugixml::pugixml)
