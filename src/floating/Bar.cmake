# The Search Bar.
target_sources(vorlix_lib PRIVATE
    floating/Bar.cpp
    floating/BarFade.cpp
    floating/BarGeometry.cpp
    floating/BarMenu.cpp
    floating/BarSubmission.cpp
    floating/BarWindow.cpp
)
