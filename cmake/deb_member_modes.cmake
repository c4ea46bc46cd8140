# SPDX-License-Identifier: MIT
# Run by cpack after it has made the package (CPACK_POST_BUILD_SCRIPTS):
# CPack's ar writer gives each member of the .deb (debian-binary,
# control.tar.gz, data.tar.gz) the mode of the file it wrote, and so the
# builder's umask. Each member's mode field is set to 100644, as dpkg-deb
# writes it, so that the package's bytes do not depend on the umask.
# An ar member header is 60 bytes: name 16, date 12, uid 6, gid 6, mode 8,
# size 10, "`\n"; the data follow, padded to an even length.
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" total)
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is not an ar archive")
  endif()
  set(offset 8)
  while(offset LESS total)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${size}" size)
    if(NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no member header at byte ${offset}")
    endif()
    math(EXPR mode_offset "${offset} + 40")
    execute_process(COMMAND sh -c "printf '100644  ' | dd of='${package}' bs=1 seek=${mode_offset} conv=notrunc status=none"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cannot write the mode of a member of ${package}")
    endif()
    math(EXPR offset "${offset} + 60 + ${size} + (${size} % 2)")
  endwhile()
endforeach()
