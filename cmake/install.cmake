# The installed game, laid out as Debian's games are (paths under the prefix):
#   games/mirkvault                              the program
#   share/games/mirkvault/{pics,sounds,levels}   its data, found relative to the program
#   share/applications/org.mirkvault.Mirkvault.desktop  the menu entry
#   share/icons/hicolor/NxN/apps/mirkvault.png   the icon, 16 to 256 pixels
#   share/metainfo/org.mirkvault.Mirkvault.metainfo.xml  the AppStream description
#   share/man/man6/mirkvault.6.gz                the manual page (when scdoc is there)
#   share/doc/mirkvault/copyright, changelog.gz  (NEWS.md; left to debhelper in
#                                                the Debian package)
# The Debian package is built from packaging/debian/ (make deb,
# scripts/build-deb.sh); it installs the same layout with dh's cmake build.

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
# What every package's documentation holds: the copyright and the upstream
# changelog (NEWS.md), compressed as Debian keeps it. The Debian build leaves
# both to debhelper (dh_installdocs, dh_installchangelogs), which also adds the
# packaging's own changelog.
option(MIRKVAULT_INSTALL_DOCS "Install the copyright and NEWS.md as share/doc/mirkvault/{copyright,changelog.gz}" ON)
if(MIRKVAULT_INSTALL_DOCS)
  install(FILES packaging/debian/copyright DESTINATION share/doc/mirkvault)
  set(CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${CHANGELOG}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/NEWS.md ${CHANGELOG}
    DEPENDS NEWS.md
    VERBATIM)
  add_custom_target(changelog ALL DEPENDS ${CHANGELOG})
  install(FILES ${CHANGELOG} DESTINATION share/doc/mirkvault)
endif()

# The manual page from its readable source; scdoc comes with the test and
# packaging tools (install-deps.sh --test), not with make run.
find_program(SCDOC scdoc)
if(SCDOC)
  set(MAN_PAGE ${CMAKE_BINARY_DIR}/man/mirkvault.6.gz)
  add_custom_command(OUTPUT ${MAN_PAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    # The version in the page's footer; its date the release's, not the
    # build's (scdoc dates the page by SOURCE_DATE_EPOCH). -n: no name or
    # time in the gzip header, so equal pages give equal files.
    COMMAND sh -c "sed s/@PROJECT_VERSION@/$3/ < \"$1\" | SOURCE_DATE_EPOCH=$(date -u -d \"$4\" +%s) \"$0\" | gzip -9n > \"$2\""
            ${SCDOC} ${CMAKE_SOURCE_DIR}/packaging/mirkvault.6.scd ${MAN_PAGE} ${PROJECT_VERSION} ${MIRKVAULT_RELEASE_DATE}
    DEPENDS packaging/mirkvault.6.scd NEWS.md
    COMMENT "Writing the manual page"
    VERBATIM)
  add_custom_target(man_page ALL DEPENDS ${MAN_PAGE})
  install(FILES ${MAN_PAGE} DESTINATION share/man/man6)
else()
  message(STATUS "scdoc not found: no manual page (scripts/install-deps.sh --test installs it)")
endif()

# The level tool, privately: the package's own test (debian/tests) plays
# level 1's solution with it against the installed data, and a level designer
# with the package can check a level. Not on the PATH, so no manual page.
install(TARGETS mirkvault-tool RUNTIME DESTINATION libexec/mirkvault)
