# Service records, tree nodes and their stream, date and hot-key text and the list files: domain
# code. Lists are read with expat, which checks that a document is well-formed, honours its
# encoding and bounds entity expansion.
find_package(EXPAT REQUIRED)
target_sources(vorlix_domain PRIVATE
    catalogue/DateText.cpp
    catalogue/HotKeyText.cpp
    catalogue/ServiceListFile.cpp
    catalogue/ServiceKeywords.cpp
    catalogue/ServiceListReader.cpp
    catalogue/ServiceRecords.cpp
    catalogue/ServiceTreeNode.cpp
    catalogue/ServiceTreeStream.cpp
    catalogue/XmlSingleByteEncoding.cpp
)
target_link_libraries(vorlix_domain PRIVATE EXPAT::EXPAT)

# The service tree control, its menus, key sequences and the remote list fetch with its
# progress dialog.
target_sources(vorlix_lib PRIVATE
    catalogue/HotKeySequence.cpp
    catalogue/ServiceListFetch.cpp
    catalogue/ServiceTree.cpp
    catalogue/ServiceTreeChanges.cpp
    catalogue/ServiceTreeDelegate.cpp
    catalogue/ServiceTreeFiles.cpp
    catalogue/ServiceTreeIcons.cpp
    catalogue/ServiceTreeMenu.cpp
    catalogue/ServiceTreeModel.cpp
)
