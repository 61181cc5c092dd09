# Install rules and the Debian package.
# The program looks for its module libraries, report templates and the
# sample database in its own folder, so they are installed together into
# one private folder, lib/tmr/, and bin/TMR is a link to the program there
# (the program's folder is that of the link's target).

install(TARGETS TMR RUNTIME DESTINATION ${TMR_INSTALL_PROGRAM_DIR})
install(TARGETS ORB_TMR LIBRARY DESTINATION ${TMR_INSTALL_PROGRAM_DIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/demo.bak DESTINATION ${TMR_INSTALL_PROGRAM_DIR})
install(CODE [[
  set(_tmr_bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(MAKE_DIRECTORY "${_tmr_bin}")
  file(CREATE_LINK ../lib/tmr/TMR "${_tmr_bin}/TMR" SYMBOLIC)
  message(STATUS "Installing: ${_tmr_bin}/TMR -> ../lib/tmr/TMR")
]])

# The desktop entry starts the program by its installed path.
install(CODE "set(TMR_DESKTOP_ENTRY \"${PROJECT_SOURCE_DIR}/packaging/tmr.desktop.in\")")
install(CODE [[
  set(_tmr_apps "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications")
  file(MAKE_DIRECTORY "${_tmr_apps}")
  set(TMR_INSTALLED_PROGRAM "${CMAKE_INSTALL_PREFIX}/bin/TMR")
  configure_file("${TMR_DESKTOP_ENTRY}" "${_tmr_apps}/tmr.desktop" @ONLY)
  message(STATUS "Installing: ${_tmr_apps}/tmr.desktop")
]])
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tmr.svg
        DESTINATION share/icons/hicolor/scalable/apps)

# The Debian package (scripts/package): the same files under /usr, the
# dependencies read from the binaries by dpkg-shlibdeps, plus the Qt plugins
# the program loads at run time (SQL drivers, platforms), which no binary
# names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tmr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KO")
set(CPACK_PACKAGE_CONTACT "KO <pomoc@ko.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TMR - przygotowanie harmonogramów i rozliczenie czasu pracy")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client, qt6-translations-l10n, fonts-dejavu-core")
include(CPack)
