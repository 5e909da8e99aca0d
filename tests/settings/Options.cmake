# Window tests of the Options dialog and its browser entries.
vorlix_add_test(settings_options_test SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/OptionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OptionsBrowserTest.cpp
)
