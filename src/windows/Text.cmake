# The Text Pad: the window, its find box and its commands; the line tools need only QtCore.
target_sources(vorlix_lib PRIVATE
    app/MainTextPad.cpp
    windows/Text.cpp
    windows/TextEditing.cpp
    windows/TextFind.cpp
    windows/TextMenus.cpp
    windows/TextSearch.cpp
)
target_sources(vorlix_domain PRIVATE windows/TextLines.cpp)

# The printer and page set-up dialogs, loaded when first asked for: the printing library is not
# worth loading at every start for two dialogs that are seldom used.
add_library(vorlix_printsetup MODULE windows/TextPrintSetup.cpp)
set_target_properties(vorlix_printsetup PROPERTIES PREFIX "" INSTALL_RPATH "$ORIGIN")
target_link_libraries(vorlix_printsetup PRIVATE vorlix_options Qt6::PrintSupport)
target_link_options(vorlix_printsetup PRIVATE ${VORLIX_SHARED_LINK_OPTIONS})
add_dependencies(vorlix vorlix_printsetup)
install(TARGETS vorlix_printsetup LIBRARY DESTINATION ${VORLIX_INSTALL_LIBDIR})
