# The desktop-wide hot key of the Search Bar: an XCB key grab, and the selected text it shows.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET GLOBAL xcb xcb-keysyms)
target_sources(vorlix_lib PRIVATE
    app/BarHotKey.cpp
    platform/GlobalHotKey.cpp
    platform/GlobalHotKeyKeys.cpp
    platform/GlobalHotKeyX11.cpp
    platform/SelectedText.cpp
)
target_link_libraries(vorlix_lib PRIVATE PkgConfig::XCB)
