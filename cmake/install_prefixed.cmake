# SPDX-License-Identifier: MIT
# Run at install time (install(CODE) in packaging.cmake): writes the desktop
# entry, its opener and yomitoria(1) for the prefix being installed into,
# installs them with yomitoria-printout(1) and the changelog (the pages and
# the changelog compressed as Debian's are, gzip -9n), and strips the
# compiler's .comment and .note sections from the programs when installing
# stripped, and last makes the directories of a staging tree rwxr-xr-x.
# CMAKE_INSTALL_PREFIX is that prefix here (cpack's DEB generator
# sets it to /usr, with DESTDIR its staging tree, which file(INSTALL) adds).
# Relative install directories are under the prefix, absolute ones as given.
foreach(kind LIBEXECDIR DATADIR MANDIR BINDIR DOCDIR)
  if(IS_ABSOLUTE "${YT_${kind}}")
    set(yt_full_${kind} "${YT_${kind}}")
  else()
    set(yt_full_${kind} "${CMAKE_INSTALL_PREFIX}/${YT_${kind}}")
  endif()
endforeach()

set(YT_OPEN_COMMAND "${yt_full_LIBEXECDIR}/yomitoria/yomitoria-open")
set(staged "${YT_BINARY_DIR}/install-prefixed")
file(MAKE_DIRECTORY "${staged}")
configure_file("${YT_SOURCE_DIR}/desktop/yomitoria.desktop.in" "${staged}/yomitoria.desktop" @ONLY)

# The opener runs the viewer by its installed path, never through PATH.
file(READ "${YT_SOURCE_DIR}/desktop/yomitoria-open" opener)
string(REPLACE "\nprogram=yomitoria\n" "\nprogram='${yt_full_BINDIR}/yomitoria'\n" prefixed "${opener}")
if(prefixed STREQUAL opener)
  message(FATAL_ERROR "desktop/yomitoria-open has no line program=yomitoria to give the installed path")
endif()
file(WRITE "${staged}/yomitoria-open" "${prefixed}")

# The manual page is written for the package, whose data files are in
# /usr/share/yomitoria; another prefix has its own there.
file(READ "${YT_SOURCE_DIR}/man/yomitoria.1" page)
string(REPLACE "/usr/share/yomitoria" "${yt_full_DATADIR}/yomitoria" page "${page}")
file(WRITE "${staged}/yomitoria.1" "${page}")
configure_file("${YT_SOURCE_DIR}/man/yomitoria-printout.1" "${staged}/yomitoria-printout.1" COPYONLY)
configure_file("${YT_SOURCE_DIR}/changelog" "${staged}/changelog" COPYONLY)
foreach(file yomitoria.1 yomitoria-printout.1 changelog)
  # No name nor time in the header (-n), so the same text gives the same bytes.
  execute_process(COMMAND gzip -9n -c "${staged}/${file}" OUTPUT_FILE "${staged}/${file}.gz"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n failed on ${staged}/${file}")
  endif()
endforeach()

file(INSTALL DESTINATION "${yt_full_DATADIR}/applications" TYPE FILE FILES "${staged}/yomitoria.desktop")
file(INSTALL DESTINATION "${yt_full_LIBEXECDIR}/yomitoria" TYPE PROGRAM FILES "${staged}/yomitoria-open")
file(INSTALL DESTINATION "${yt_full_MANDIR}/man1" TYPE FILE
     FILES "${staged}/yomitoria.1.gz" "${staged}/yomitoria-printout.1.gz")
file(INSTALL DESTINATION "${yt_full_DOCDIR}" TYPE FILE FILES "${staged}/changelog.gz")

if(CMAKE_INSTALL_DO_STRIP)
  foreach(program yomitoria yomitoria-printout)
    set(path "$ENV{DESTDIR}${yt_full_BINDIR}/${program}")
    execute_process(COMMAND "${YT_STRIP}" --remove-section=.comment --remove-section=.note "${path}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${YT_STRIP} failed on ${path}")
    endif()
  endforeach()
endif()

# Into a staging tree (DESTDIR, as cpack installs), every directory is made
# rwxr-xr-x: CMake creates them with the install's directory permissions
# less the builder's umask, and the package must not depend on the umask.
# This is the last step of the install. An install straight into a prefix
# leaves directories as the system makes them.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  file(GLOB_RECURSE staged_entries LIST_DIRECTORIES true "$ENV{DESTDIR}/*")
  set(staged_directories "")
  foreach(entry ${staged_entries})
    if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
      list(APPEND staged_directories "${entry}")
    endif()
  endforeach()
  if(staged_directories)
    file(CHMOD ${staged_directories} DIRECTORY_PERMISSIONS
         OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endif()
