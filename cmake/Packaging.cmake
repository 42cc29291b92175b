# Installation layout and the Debian package (scripts/package): the station and its Jet
# reader in a private folder, the start command on the PATH, the menu entry, icon,
# AppStream data, man page and the Debian documentation files.
set(VELMORA_PRIVATE_DIR lib/velmora-vovarid)
set(PKG ${CMAKE_SOURCE_DIR}/packaging)
set(DOC_DIR share/doc/velmora-vovarid)

install(TARGETS station velmora-jet-reader RUNTIME DESTINATION ${VELMORA_PRIVATE_DIR})
install(PROGRAMS ${PKG}/velmora-vovarid DESTINATION bin)
install(FILES ${PKG}/tr.velmora.Vovarid.desktop DESTINATION share/applications)
install(FILES ${PKG}/velmora-vovarid.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PKG}/tr.velmora.Vovarid.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PKG}/copyright DESTINATION ${DOC_DIR})

# Debian wants the man page and the changelog (a native package's: changelog.gz)
# compressed with gzip -9n.
foreach(pair "velmora-vovarid.1;share/man/man1" "changelog;${DOC_DIR}")
  list(GET pair 0 name)
  list(GET pair 1 destination)
  set(compressed ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9n -c ${PKG}/${name} > ${compressed}
    DEPENDS ${PKG}/${name})
  list(APPEND VELMORA_COMPRESSED ${compressed})
  install(FILES ${compressed} DESTINATION ${destination})
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${VELMORA_COMPRESSED})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora-vovarid)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmora <destek@velmora.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velmora.example/vovarid")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sales-counter label station for a textile shop")
set(CPACK_PACKAGE_DESCRIPTION
    "A touch-screen program for the sales counter: the operator picks the
salesperson, finds the stock item, keys quantity and unit price on a large
keypad and prints a label whose Code 128 barcode carries the item, the
quantity, the price and the salesperson for the cash desk. The catalogue is
renewed from the shop's main system by FTP.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the binaries do not name: the fonts the design asks for, and Qt's own Turkish for
# the standard buttons and dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-urw-base35, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
