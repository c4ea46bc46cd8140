# SPDX-License-Identifier: MIT
# Run at install time (install(CODE) in packaging.cmake): writes the desktop
# entry and yomitoria(1) for the prefix being installed into and installs
# them. CMAKE_INSTALL_PREFIX is that prefix here (cpack's DEB generator sets
# it to /usr, with DESTDIR its staging tree, which file(INSTALL) adds).
# Relative install directories are under the prefix, absolute ones as given.
foreach(kind LIBEXECDIR DATADIR MANDIR)
  if(IS_ABSOLUTE "${YT_${kind}}")
    set(yt_full_${kind} "${YT_${kind}}")
  else()
    set(yt_full_${kind} "${CMAKE_INSTALL_PREFIX}/${YT_${kind}}")
  endif()
endforeach()

set(YT_OPEN_COMMAND "${yt_full_LIBEXECDIR}/yomitoria/yomitoria-open")
set(staged "${YT_BINARY_DIR}/install-prefixed")
configure_file("${YT_SOURCE_DIR}/desktop/yomitoria.desktop.in" "${staged}/yomitoria.desktop" @ONLY)

# The manual page is written for the package, whose data files are in
# /usr/share/yomitoria; another prefix has its own there.
file(READ "${YT_SOURCE_DIR}/man/yomitoria.1" page)
string(REPLACE "/usr/share/yomitoria" "${yt_full_DATADIR}/yomitoria" page "${page}")
file(WRITE "${staged}/yomitoria.1" "${page}")

file(INSTALL DESTINATION "${yt_full_DATADIR}/applications" TYPE FILE FILES "${staged}/yomitoria.desktop")
file(INSTALL DESTINATION "${yt_full_MANDIR}/man1" TYPE FILE FILES "${staged}/yomitoria.1")
