# SPDX-License-Identifier: MIT
# Installation of the manual pages, the changelog, the desktop entry and its
# opener, and the Debian package (CPack's DEB generator). The program, the
# printout viewer and the data files (with the copyright file) install
# themselves where they are built.

install(FILES "${CMAKE_SOURCE_DIR}/desktop/yomitoria.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${CMAKE_SOURCE_DIR}/samples/SAMPLE.TXT" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The desktop entry's Exec and the data directory yomitoria(1) names are
# the paths of the prefix installed into, which is known only then: the
# package's /usr under cpack, CMAKE_INSTALL_PREFIX or --prefix otherwise.
# It is the install's last step (nothing after it installs anything).
install(CODE "
  set(YT_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(YT_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
  set(YT_LIBEXECDIR \"${CMAKE_INSTALL_LIBEXECDIR}\")
  set(YT_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(YT_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  set(YT_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(YT_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
  set(YT_STRIP \"${CMAKE_STRIP}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/install_prefixed.cmake\")")

# The package's directories too are rwxr-xr-x whatever the builder's umask
# (CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS, set before every install rule).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "yomitoria")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# The package's Maintainer: whoever builds a package for others gives their
# own, -DYT_PACKAGE_MAINTAINER="Name <address>". Our own builds name no
# person, and an address in .invalid, which reaches nobody.
set(YT_PACKAGE_MAINTAINER "Yomitoria developers <developers@yomitoria.invalid>" CACHE STRING
    "The package's Maintainer field: NAME <ADDRESS> of whoever packages it")
set(CPACK_PACKAGE_CONTACT "${YT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${YT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen viewer for Japanese Shift-JIS text files")
set(CPACK_PACKAGE_DESCRIPTION "Yomitoria shows Japanese plain-text files in Shift-JIS (and UTF-8, EUC-JP,
ISO-2022-JP) with its own bitmap fonts on a virtual VGA, EGA or Hercules
screen, pages through them with keys and mouse, looks kanji up in a small
dictionary of readings, and prints them as dot graphics for Epson and HP
LaserJet printers. yomitoria-printout turns such printer output into PNG
pages and a PDF.")
set(CPACK_DEBIAN_PACKAGE_SECTION "text")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2 is opened at run time, so the shared-library scan cannot see it: the
# version comes from the functions the host binds and Debian's symbols file
# of the library (cmake/sdl2_minimum_version.cmake).
include("${CMAKE_SOURCE_DIR}/cmake/sdl2_minimum_version.cmake")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/host/sdl_library.cpp")
execute_process(COMMAND dpkg-query --control-path libsdl2-2.0-0 symbols
                OUTPUT_VARIABLE yt_sdl2_symbols ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "\n.*" "" yt_sdl2_symbols "${yt_sdl2_symbols}")
if(yt_sdl2_symbols AND EXISTS "${yt_sdl2_symbols}")
  yt_sdl2_minimum_version(YT_SDL2_MINIMUM_VERSION "${CMAKE_SOURCE_DIR}/host/sdl_library.cpp" "${yt_sdl2_symbols}")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= ${YT_SDL2_MINIMUM_VERSION})")
else()
  message(STATUS "No symbols file of libsdl2-2.0-0 (dpkg-query): the package depends on it without a version")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0")
endif()
# uchardet too is opened at run time (CMakeLists.txt).
if(YT_UCHARDET_PACKAGE)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${YT_UCHARDET_PACKAGE}")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/cmake/deb_member_modes.cmake")
# The source release is "./setup dist" (git archive of a commit). CPack's
# own source package ("make package_source") leaves out the build folders
# and the repository itself (the ones .gitignore names at the top).
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_PACKAGE_FILE_NAME "yomitoria-${PROJECT_VERSION}")
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.git$" "^${CMAKE_SOURCE_DIR}/build[^/]*/" "^${CMAKE_SOURCE_DIR}/out/")
include(CPack)
