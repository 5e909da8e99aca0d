# The Options dialog and the browser entries it makes.
target_sources(vorlix_lib PRIVATE
    settings/Options.cpp
    settings/OptionsBrowserPage.cpp
    settings/OptionsPages.cpp
)
