# SPDX-License-Identifier: MIT
# The files of other Debian packages that the build reads: the fonts and
# dictionaries the data files are made from, and KANJIDIC, which the program
# itself needs for its kanji frequency table. Each is a cache path whose
# help text ends with its package in parentheses, "... (xfonts-shinonome)";
# configuring stops at the first one missing, with one line naming the
# package to install (or the setting to point elsewhere). A message that
# starts with a blank is printed by CMake as one line, unwrapped.
function(yt_require_data_sources)
  foreach(var ${ARGN})
    if(NOT EXISTS "${${var}}")
      get_property(help CACHE "${var}" PROPERTY HELPSTRING)
      if(help MATCHES "\\(([^()]+)\\)$")
        set(package "${CMAKE_MATCH_1}")
      else()
        message(FATAL_ERROR "The help text of ${var} does not name its package")
      endif()
      message(FATAL_ERROR " ${${var}} is missing: install the Debian package ${package} (or set ${var})")
    endif()
  endforeach()
endfunction()
