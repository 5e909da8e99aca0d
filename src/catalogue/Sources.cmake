# Sources of the service catalogue; each part appends its own lines.
target_sources(vorlix_lib PRIVATE
    catalogue/DateText.cpp
    catalogue/HotKeyText.cpp
    catalogue/ServiceRecords.cpp
)
