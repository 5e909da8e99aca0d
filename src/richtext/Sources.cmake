# The rich text reader and writer: between RTF bytes and a QTextDocument, on QtGui's text
# document alone, never widgets; the code pages of \'hh come from the domain library.
add_library(vorlix_richtext SHARED
    richtext/RtfCharsets.cpp
    richtext/RtfReader.cpp
    richtext/RtfReaderOutput.cpp
    richtext/RtfReaderTables.cpp
    richtext/RtfReaderWords.cpp
    richtext/RtfWriter.cpp
    richtext/TextFile.cpp
)
target_link_libraries(vorlix_richtext PUBLIC vorlix_domain Qt6::Gui)
set_target_properties(vorlix_richtext PROPERTIES INSTALL_RPATH "$ORIGIN")
target_link_options(vorlix_richtext PRIVATE ${VORLIX_SHARED_LINK_OPTIONS})
target_link_libraries(vorlix_lib PUBLIC vorlix_richtext)
install(TARGETS vorlix_richtext LIBRARY DESTINATION ${VORLIX_INSTALL_LIBDIR})
