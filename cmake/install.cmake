# Install layout: the program in bin/, the course it reads in share/mentorel/ (found from the program's own
# place), and the desktop files, icons, man page and licence where desktops and packagers look for them.
include(GNUInstallDirs)
set(MENTOREL_APP_ID com.tavrinox.mentorel)
set(MENTOREL_PACKAGING "${CMAKE_SOURCE_DIR}/packaging")

install(TARGETS mentorel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/" DESTINATION ${CMAKE_INSTALL_DATADIR}/mentorel
        PATTERN README.md EXCLUDE)

install(FILES "${MENTOREL_PACKAGING}/${MENTOREL_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${MENTOREL_PACKAGING}/${MENTOREL_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 32 48 64 128 256 512)
  install(FILES "${MENTOREL_PACKAGING}/icons/mentorel-${size}.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME mentorel.png)
endforeach()

# The man page compressed the way Debian wants it: gzip -9 without a name or time stamp, so the file does
# not change from one build to the next. The licence goes with it; the Debian package's own tools add the
# changelog (debian/).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(MENTOREL_MAN_PAGE "${CMAKE_BINARY_DIR}/packaging/mentorel.1.gz")
add_custom_command(OUTPUT "${MENTOREL_MAN_PAGE}"
                   COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/packaging"
                   COMMAND ${GZIP_PROGRAM} -9nc "${MENTOREL_PACKAGING}/mentorel.1" > "${MENTOREL_MAN_PAGE}"
                   DEPENDS "${MENTOREL_PACKAGING}/mentorel.1" VERBATIM)
add_custom_target(mentorel_docs ALL DEPENDS "${MENTOREL_MAN_PAGE}")
install(FILES "${MENTOREL_MAN_PAGE}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${CMAKE_SOURCE_DIR}/debian/copyright" DESTINATION ${CMAKE_INSTALL_DOCDIR})
