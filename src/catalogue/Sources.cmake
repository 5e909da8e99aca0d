# Sources of the service catalogue; each part appends its own lines.
target_sources(vorlix_lib PRIVATE
    catalogue/DateText.cpp
    catalogue/HotKeyText.cpp
    catalogue/ServiceRecords.cpp
)

# The service tree control and its list files. Lists are read with expat, which checks that a
# document is well-formed, honours its encoding and bounds entity expansion.
find_package(EXPAT REQUIRED)
target_sources(vorlix_lib PRIVATE
    catalogue/HotKeySequence.cpp
    catalogue/ServiceListFetch.cpp
    catalogue/ServiceListFile.cpp
    catalogue/ServiceListReader.cpp
    catalogue/ServiceTree.cpp
    catalogue/ServiceTreeDelegate.cpp
    catalogue/ServiceTreeFiles.cpp
    catalogue/ServiceTreeIcons.cpp
    catalogue/ServiceTreeMenu.cpp
    catalogue/ServiceTreeModel.cpp
    catalogue/ServiceTreeNode.cpp
    catalogue/ServiceTreeStream.cpp
    catalogue/XmlSingleByteEncoding.cpp
)
target_link_libraries(vorlix_lib PRIVATE EXPAT::EXPAT)
