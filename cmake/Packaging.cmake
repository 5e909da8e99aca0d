# The Debian package: `cpack -G DEB` (or the `package` target) in the build tree makes
# vorlix_<version>-<revision>_amd64.deb, which installs everything `cmake --install` does under /usr, plus
# the Debian copyright and changelog.

# Packaged here, not by Debian: the package's version is the program's with revision 1.
set(VORLIX_DEBIAN_REVISION 1)
set(VORLIX_DEBIAN_VERSION ${PROJECT_VERSION}-${VORLIX_DEBIAN_REVISION})
set(VORLIX_DEBIAN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vorlix)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${VORLIX_DEBIAN_DOC_DIR})

# Compressed without a name or time stamp, so that the same sources give the same package.
find_program(VORLIX_GZIP gzip REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in
               ${CMAKE_BINARY_DIR}/debian/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
    COMMAND ${VORLIX_GZIP} -9n -c ${CMAKE_BINARY_DIR}/debian/changelog.Debian
            > ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian VERBATIM)
add_custom_target(vorlix_debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz DESTINATION ${VORLIX_DEBIAN_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlix)
set(CPACK_PACKAGE_VENDOR Halvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Halvane <vorlix@halvane.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_RELEASE ${VORLIX_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Halvane <vorlix@halvane.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vorlix.halvane.org)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "look terms up in many web search services at once")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Vorlix puts many web search services (search engines, dictionaries,
encyclopedias, translators) behind one interface. It keeps a catalogue of
services, collects terms in a term list, and looks a term up in one service or
in every service of a folder at once. Results open in its own browser pane and
windows or in the default browser.

A Search Bar and a Search Basket float above other windows and take terms from
anywhere; a companion extension puts the services into the context menu of
Firefox and Chromium. Vorlix lives in the system tray.")

# The run-time libraries come from what the program and its libraries link; the window system's
# platform plugin is loaded at run time, so no link shows it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
