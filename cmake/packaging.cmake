# Documents beside the program, and the Debian package: `cpack -G DEB` in the build folder
# writes relay-sequencer_<version>_<arch>.deb with everything `cmake --install` installs.

# Debian's name for the licence; the Windows packages name it LICENSE.txt (windows/).
if(NOT WIN32)
    install(FILES LICENSE DESTINATION ${RELAY_INSTALL_DOCDIR} RENAME copyright)
endif()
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

# Windows: an installer (NSIS) with a Start-menu entry and an uninstaller, and the same files
# as a portable .zip.
if(WIN32)
    set(CPACK_GENERATOR NSIS ZIP)
    set(CPACK_PACKAGE_FILE_NAME relay-sequencer-${PROJECT_VERSION}-win64)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY "Relay Sequencer")
    set(CPACK_PACKAGE_EXECUTABLES relay-sequencer "Relay Sequencer")
    set(CPACK_NSIS_PACKAGE_NAME "Relay Sequencer")
    set(CPACK_NSIS_DISPLAY_NAME "Relay Sequencer ${PROJECT_VERSION}")
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_NSIS_MUI_ICON ${RELAY_WINDOWS_ICON})
    set(CPACK_NSIS_MUI_UNIICON ${RELAY_WINDOWS_ICON})
    set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\relay-sequencer.exe")
    set(CPACK_NSIS_URL_INFO_ABOUT ${PROJECT_HOMEPAGE_URL})
    set(CPACK_NSIS_MUI_FINISHPAGE_RUN relay-sequencer.exe)
    # A 64-bit installer for 64-bit programs (it also finds the 64-bit Program Files itself).
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
endif()

include(CPack)
