# What `cmake --install` puts where, and the Debian package CPack builds from
# it (`cpack -G DEB` in the release build folder).
include(GNUInstallDirs)

set(PLEXOR_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS plexor-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(PLEXOR_BUILD_GUI)
  install(TARGETS plexor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PLEXOR_PACKAGING_DIR}/plexor.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PLEXOR_PACKAGING_DIR}/plexor.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
# The shipped language files and the flags drawn at build time (resources/);
# the program finds them from its own folder (bin/../share/plexor/LANGUAGE) and
# lists them beside the workspace's.
install(DIRECTORY ${PLEXOR_SHIPPED_LANGUAGE_DIR}/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/plexor/LANGUAGE)

set(CPACK_PACKAGE_NAME plexor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Configurator of the DA48213 CANopen / Modbus TCP gateway")
set(CPACK_PACKAGE_DESCRIPTION
    "Maps Modbus registers to CANopen objects, PDOs and emergency frames, and writes the device's configuration images and the EDS file that CANopen masters import.")
set(CPACK_PACKAGE_CONTACT "Plexor maintainers <maintainers@plexor.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The shared libraries (Qt, pugixml, ...) are found by dpkg-shlibdeps; the
# browser is opened through xdg-open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is loaded when the version check first asks the server, so the
# library scan cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, libcurl4")
# The reachability check falls back on ping without an ICMP socket of its own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, iputils-ping, qt6-wayland")
include(CPack)
