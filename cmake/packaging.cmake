# SPDX-License-Identifier: MIT
# Installation of the manual pages, the desktop entry and its opener, and the
# Debian package (CPack's DEB generator). The program, the printout viewer and
# the data files install themselves where they are built.
install(FILES "${CMAKE_SOURCE_DIR}/man/yomitoria-printout.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(PROGRAMS "${CMAKE_SOURCE_DIR}/desktop/yomitoria-open"
        DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/yomitoria")
# The desktop entry's Exec and the data directory yomitoria(1) names are
# the paths of the prefix installed into, which is known only then: the
# package's /usr under cpack, CMAKE_INSTALL_PREFIX or --prefix otherwise.
install(CODE "
  set(YT_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(YT_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
  set(YT_LIBEXECDIR \"${CMAKE_INSTALL_LIBEXECDIR}\")
  set(YT_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(YT_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/install_prefixed.cmake\")")
install(FILES "${CMAKE_SOURCE_DIR}/desktop/yomitoria.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${CMAKE_SOURCE_DIR}/samples/SAMPLE.TXT" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "yomitoria")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Yomitoria developers <yomitoria@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen viewer for Japanese Shift-JIS text files")
set(CPACK_PACKAGE_DESCRIPTION "Yomitoria shows Japanese plain-text files in Shift-JIS (and UTF-8, EUC-JP,
ISO-2022-JP) with its own bitmap fonts on a virtual VGA, EGA or Hercules
screen, pages through them with keys and mouse, looks kanji up in a small
dictionary of readings, and prints them as dot graphics for Epson and HP
LaserJet printers. yomitoria-printout turns such printer output into PNG
pages and a PDF.")
set(CPACK_DEBIAN_PACKAGE_SECTION "text")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2 is opened at run time, so the shared-library scan cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
