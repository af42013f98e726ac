# Documents beside the program, and the Debian package: `cpack -G DEB` in the build folder
# writes relay-sequencer_<version>_<arch>.deb with everything `cmake --install` installs.

install(FILES LICENSE DESTINATION ${RELAY_INSTALL_DOCDIR} RENAME copyright)
install(FILES README.md CHANGELOG.md docs/user-guide.md DESTINATION ${RELAY_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME relay-sequencer)
set(CPACK_PACKAGE_VENDOR "Relay Sequencer developers")
set(CPACK_PACKAGE_CONTACT "Relay Sequencer developers <maintainers@users.noreply.c-seed-944e4fb7.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "timed relay sequences for 16-relay serial boards")
# One paragraph, lines kept short for the package managers that show it as it is.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Programs that build and play timed sequences of relay patterns on a\n"
    "16-relay board on a serial port, usually a USB board that shows up as a\n"
    "virtual serial port. Each step says which relays are on and for how many\n"
    "50 ms ticks; a list of steps plays once or in a loop and is kept as a\n"
    "plain text file. Commands go to the board as five-byte messages at\n"
    "9600 baud, 8N1.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# Libraries from dpkg-shlibdeps; Qt loads its display plugins at run time, which that cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")

include(CPack)
