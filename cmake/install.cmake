# The installed game, laid out as Debian's games are (paths under the prefix):
#   games/mirkvault                              the program
#   share/games/mirkvault/{pics,sounds,levels}   its data, found relative to the program
#   share/applications/org.mirkvault.Mirkvault.desktop  the menu entry
#   share/icons/hicolor/NxN/apps/mirkvault.png   the icon, 16 to 256 pixels
#   share/metainfo/org.mirkvault.Mirkvault.metainfo.xml  the AppStream description
#   share/man/man6/mirkvault.6.gz                the manual page (when scdoc is there)
#   share/doc/mirkvault/copyright, changelog.gz
# and `cpack -G DEB` makes a Debian package of the same.

set(MIRKVAULT_HOMEPAGE "https://mirkvault.example.org" CACHE STRING
    "The game's public home; the AppStream screenshot is docs/screenshot.png under it")

install(TARGETS mirkvault RUNTIME DESTINATION games)
foreach(folder pics sounds music levels)
  install(DIRECTORY ${MIRKVAULT_DATA_DIR}/${folder} DESTINATION share/games/mirkvault)
endforeach()
install(FILES packaging/org.mirkvault.Mirkvault.desktop DESTINATION share/applications)
foreach(size ${MIRKVAULT_ICON_SIZES})
  install(FILES ${MIRKVAULT_ICON_DIR}/${size}x${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME mirkvault.png)
endforeach()
configure_file(packaging/org.mirkvault.Mirkvault.metainfo.xml.in ${CMAKE_BINARY_DIR}/org.mirkvault.Mirkvault.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/org.mirkvault.Mirkvault.metainfo.xml DESTINATION share/metainfo)
install(FILES packaging/copyright DESTINATION share/doc/mirkvault)
# Debian keeps a package's changelog compressed beside its copyright.
set(CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${CHANGELOG}
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/packaging/changelog ${CHANGELOG}
  DEPENDS packaging/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${CHANGELOG})
install(FILES ${CHANGELOG} DESTINATION share/doc/mirkvault)

# The manual page from its readable source; scdoc comes with the test and
# packaging tools (install-deps.sh --test), not with make run.
find_program(SCDOC scdoc)
if(SCDOC)
  set(MAN_PAGE ${CMAKE_BINARY_DIR}/man/mirkvault.6.gz)
  add_custom_command(OUTPUT ${MAN_PAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    # -n: no name or time in the gzip header, so equal pages give equal files.
    COMMAND sh -c "\"$0\" < \"$1\" | gzip -9n > \"$2\"" ${SCDOC} ${CMAKE_SOURCE_DIR}/packaging/mirkvault.6.scd ${MAN_PAGE}
    DEPENDS packaging/mirkvault.6.scd
    COMMENT "Writing the manual page"
    VERBATIM)
  add_custom_target(man_page ALL DEPENDS ${MAN_PAGE})
  install(FILES ${MAN_PAGE} DESTINATION share/man/man6)
else()
  message(STATUS "scdoc not found: no manual page (scripts/install-deps.sh --test installs it)")
endif()

# The Debian package. Its library dependencies are read from the program
# (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME mirkvault)
set(CPACK_PACKAGE_VENDOR "The Mirkvault developers")
set(CPACK_PACKAGE_CONTACT "The Mirkvault developers <mirkvault@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-screen platform game in nineteen dark vaults")
set(CPACK_PACKAGE_DESCRIPTION
    "Every vault is locked until you have taken all of its keys. You walk,\nfall, climb ladders and ride lifts; crawling slimes and drops from the\nceiling cost a life. There is no jumping.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY mirkvault)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MIRKVAULT_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every text is drawn in the game's own bitmap font, so the package needs no
# font package: its dependencies are the libraries the program links.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_GENERATOR DEB)
include(CPack)
