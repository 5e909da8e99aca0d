# What the program asks of the X11 desktop directly: the Search Bar's desktop-wide hot key (an
# XCB key grab) with the selected text it shows, and tool windows kept off the taskbar.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET GLOBAL xcb xcb-keysyms)
target_sources(vorlix_lib PRIVATE
    app/BarHotKey.cpp
    platform/GlobalHotKey.cpp
    platform/GlobalHotKeyKeys.cpp
    platform/GlobalHotKeyX11.cpp
    platform/SelectedText.cpp
    platform/TaskbarHint.cpp
)
target_link_libraries(vorlix_lib PRIVATE PkgConfig::XCB)
