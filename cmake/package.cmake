# A Debian package of what install.cmake installs, made by CPack (scripts/package
# drives it from a Release build). One package: nalemi-import comes with the
# program whose translations it makes, and the copyright file gives it its own
# GPL-2 paragraph.

set(NALEMI_MAINTAINER "Hopwell <nalemi@hopwell.example>" CACHE STRING
    "Maintainer of the Debian package")

# Debian's documentation of the package itself (install.cmake names _changelog,
# among the files it checks before installing).
set(_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/nalemi)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packaging)
add_custom_command(OUTPUT ${_changelog}
  COMMAND ${NALEMI_GZIP_EXECUTABLE} -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Package changelog"
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${_changelog})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${_changelog} DESTINATION ${_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nalemi)
set(CPACK_PACKAGE_VENDOR Bellmoor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${NALEMI_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "scripture passages over background pictures")
set(CPACK_PACKAGE_DESCRIPTION
"Nalemi shows one scripture passage at a time in a translucent box centred
over a background picture, and replaces both at an interval you pick, from
30 seconds to one day. The passages are picked at random from your own verse
list and looked up in the translation you select.

Screenshots of the display with your logo, spreadsheet export, clipboard
copies, a history of the passages shown, the passage on display as the
desktop background, full screen, a translucent window and a tray mode come
with it, as do a verse editor and two command-line tools: nalemi-lookup
resolves references in a translation file, and nalemi-import converts
downloaded OSIS Bible files and installed SWORD Bible modules into new
translations.

Included are seven translations: the King James Version (with and without
Strong's numbers), the World English Bible, the Reina-Valera 1909, the
American Standard Version, Young's Literal Translation and the New Heart
English Bible; and eight background pictures.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://hopwell.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Documents open through xdg-open; the font list names these families; a
# Wayland session gets a native window (XWayland serves without it); Qt's
# translations put its standard buttons in the language of the interface.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, qt6-translations-l10n, fonts-roboto, fonts-liberation2, fonts-dejavu-core, fonts-paratype, fonts-comic-neue, fonts-sil-charis, fonts-crosextra-caladea, fonts-texgyre")
# The About dialog's falling characters; SWORD modules for nalemi-import.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk, sword-text-kjv")

include(CPack)
