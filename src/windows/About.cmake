# The About box, and the version it shows (which --version prints too, so it lives with the
# command line in the domain library).
target_sources(vorlix_lib PRIVATE windows/About.cpp)
target_sources(vorlix_domain PRIVATE windows/VersionInfo.cpp)
