# SPDX-License-Identifier: MIT
# The data files "YT31.FNT", "YT32.FNT" and "YT3.DIC", made at build time
# into ${YT_DATA_BUILD_DIR} by the target yt_data from Debian's fonts and
# KANJIDIC (data/README names every source and its licence), and installed
# with the copyright file made from their notices (data/notices/). Each
# source is a cache path that can be pointed elsewhere; configuring stops
# at a missing one, naming its Debian package.

set(YT_X11_FONT_DIR "/usr/share/fonts/X11/misc")
set(YT_SOURCE_SCREEN_JIS "${YT_X11_FONT_DIR}/shnmk16.pcf.gz" CACHE FILEPATH
    "16-dot JIS X 0208 font (xfonts-shinonome)")
set(YT_SOURCE_SCREEN_HALF "${YT_X11_FONT_DIR}/shnm8x16r.pcf.gz" CACHE FILEPATH
    "8 x 16 JIS X 0201 font (xfonts-shinonome)")
set(YT_SOURCE_SCREEN_SPECIALS "${YT_X11_FONT_DIR}/f16.pcf.gz" CACHE FILEPATH
    "16-dot Unicode font for the NEC characters of row 13 (xfonts-efont-unicode)")
set(YT_SOURCE_SCREEN_PICTURES "${YT_X11_FONT_DIR}/h16.pcf.gz" CACHE FILEPATH
    "8 x 16 Unicode font for the control-code pictures (xfonts-efont-unicode)")
set(YT_SOURCE_PRINTER_JIS "${YT_X11_FONT_DIR}/jiskan24.pcf.gz" CACHE FILEPATH
    "24-dot JIS X 0208 font (xfonts-base)")
set(YT_SOURCE_PRINTER_HALF "${YT_X11_FONT_DIR}/12x24rk.pcf.gz" CACHE FILEPATH
    "12 x 24 JIS X 0201 font (xfonts-base)")
set(YT_SOURCE_PRINTER_SPECIALS "${YT_X11_FONT_DIR}/f24.pcf.gz" CACHE FILEPATH
    "24-dot Unicode font for the NEC characters of row 13 (xfonts-efont-unicode)")
set(YT_SOURCE_PRINTER_PICTURES "${YT_X11_FONT_DIR}/h24.pcf.gz" CACHE FILEPATH
    "12 x 24 Unicode font for the control-code pictures (xfonts-efont-unicode)")
set(YT_SOURCE_PRINTER_OUTLINE "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf" CACHE FILEPATH
    "outline font for the row-13 characters efont f24 lacks (fonts-vlgothic)")
set(YT_SOURCE_SCREEN_EXTENSION "${YT_X11_FONT_DIR}/unifont.pcf.gz" CACHE FILEPATH
    "16-dot Unicode font for the further characters of code page 932 (xfonts-unifont)")
set(YT_SOURCE_PRINTER_EXTENSION "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf" CACHE FILEPATH
    "outline font for the further characters of code page 932 on paper (fonts-ipafont-gothic)")
# KANJIDIC2 (XML, gzip-compressed): the readings of the IBM extension kanji.
set(YT_SOURCE_KANJIDIC2 "/usr/share/edict/kanjidic2.xml.gz" CACHE FILEPATH
    "KANJIDIC2 in XML, gzip-compressed (kanjidic-xml)")
# YT_SOURCE_KANJIDIC, KANJIDIC in EUC-JP, is set by the top-level CMakeLists.txt.

# The source packages: each has its notice (holders, licence) in
# data/notices/PACKAGE, from which the package's copyright file is made.
set(YT_SOURCE_PACKAGES xfonts-shinonome xfonts-efont-unicode xfonts-base fonts-vlgothic xfonts-unifont
    fonts-ipafont-gothic kanjidic kanjidic-xml)

# Every source must be there: configuring stops at the first one missing,
# naming the Debian package that has it (yt_require_data_sources,
# cmake/data_sources.cmake).
function(yt_data_sources out_var)
  yt_require_data_sources(${ARGN})
  set(found "")
  foreach(var ${ARGN})
    list(APPEND found "${${var}}")
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

add_library(yt_font_tools STATIC
  glyph_codes.cpp fontsource.cpp line_drawing.cpp font_building.cpp tool_output.cpp)
target_include_directories(yt_font_tools PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(yt_font_tools PUBLIC PkgConfig::FREETYPE)

add_executable(yt_make_fonts make_fonts.cpp)
target_link_libraries(yt_make_fonts PRIVATE yt_font_tools)

add_executable(yt_make_dictionary make_dictionary.cpp)
target_link_libraries(yt_make_dictionary PRIVATE yt_font_tools PkgConfig::ZLIB)

set(YT_SCREEN_FONT_FILE "${YT_DATA_BUILD_DIR}/YT31.FNT")
set(YT_PRINTER_FONT_FILE "${YT_DATA_BUILD_DIR}/YT32.FNT")
set(YT_DICTIONARY_FILE "${YT_DATA_BUILD_DIR}/YT3.DIC")

yt_data_sources(screen_sources
  YT_SOURCE_SCREEN_JIS YT_SOURCE_SCREEN_HALF YT_SOURCE_SCREEN_SPECIALS YT_SOURCE_SCREEN_PICTURES
  YT_SOURCE_SCREEN_EXTENSION)
add_custom_command(OUTPUT "${YT_SCREEN_FONT_FILE}"
  COMMAND yt_make_fonts screen "${YT_SCREEN_FONT_FILE}"
          --jis "${YT_SOURCE_SCREEN_JIS}" --half "${YT_SOURCE_SCREEN_HALF}"
          --specials "${YT_SOURCE_SCREEN_SPECIALS}" --pictures "${YT_SOURCE_SCREEN_PICTURES}"
          --extension "${YT_SOURCE_SCREEN_EXTENSION}"
  DEPENDS yt_make_fonts ${screen_sources}
  COMMENT "Screen fonts YT31.FNT")

yt_data_sources(printer_sources
  YT_SOURCE_PRINTER_JIS YT_SOURCE_PRINTER_HALF YT_SOURCE_PRINTER_SPECIALS YT_SOURCE_PRINTER_PICTURES
  YT_SOURCE_PRINTER_OUTLINE YT_SOURCE_PRINTER_EXTENSION)
add_custom_command(OUTPUT "${YT_PRINTER_FONT_FILE}"
  COMMAND yt_make_fonts printer "${YT_PRINTER_FONT_FILE}"
          --jis "${YT_SOURCE_PRINTER_JIS}" --half "${YT_SOURCE_PRINTER_HALF}"
          --specials "${YT_SOURCE_PRINTER_SPECIALS}" --pictures "${YT_SOURCE_PRINTER_PICTURES}"
          --outline "${YT_SOURCE_PRINTER_OUTLINE}" --extension "${YT_SOURCE_PRINTER_EXTENSION}"
  DEPENDS yt_make_fonts ${printer_sources}
  COMMENT "Printer font YT32.FNT")

yt_data_sources(dictionary_sources YT_SOURCE_KANJIDIC YT_SOURCE_KANJIDIC2)
add_custom_command(OUTPUT "${YT_DICTIONARY_FILE}"
  COMMAND yt_make_dictionary "${YT_SOURCE_KANJIDIC}" "${YT_SOURCE_KANJIDIC2}" "${YT_DICTIONARY_FILE}"
  DEPENDS yt_make_dictionary ${dictionary_sources}
  COMMENT "Kanji dictionary YT3.DIC from KANJIDIC and KANJIDIC2")

add_custom_target(yt_data_files
  DEPENDS "${YT_SCREEN_FONT_FILE}" "${YT_PRINTER_FONT_FILE}" "${YT_DICTIONARY_FILE}")
add_dependencies(yt_data yt_data_files)

# The copyright file of the package, in Debian's machine-readable format:
# the program's notice and every source package's, kept in the source tree
# (data/notices/), so that no build ships a data file without its licence;
# configuring stops when one is missing.
set(YT_NOTICES "${CMAKE_SOURCE_DIR}/data/notices/yomitoria")
foreach(package ${YT_SOURCE_PACKAGES})
  set(notice "${CMAKE_SOURCE_DIR}/data/notices/${package}")
  if(NOT EXISTS "${notice}")
    message(FATAL_ERROR " No notice for the data source ${package}: data/notices/${package} is missing")
  endif()
  list(APPEND YT_NOTICES "${notice}")
endforeach()
add_executable(yt_copyright_file copyright_file.cpp)
target_link_libraries(yt_copyright_file PRIVATE yt_font_tools)
set(YT_COPYRIGHT_FILE "${CMAKE_BINARY_DIR}/copyright")
add_custom_command(OUTPUT "${YT_COPYRIGHT_FILE}"
  COMMAND yt_copyright_file "${YT_COPYRIGHT_FILE}" ${YT_NOTICES}
  DEPENDS yt_copyright_file ${YT_NOTICES}
  COMMENT "Copyright file from data/notices/")
add_custom_target(yt_copyright DEPENDS "${YT_COPYRIGHT_FILE}")
add_dependencies(yt_data yt_copyright)

# Installed: the three files where the viewer looks for them, and with the
# documentation the copyright file and data/README (as README.data). All in
# the component "data", which "cmake --install" includes.
install(FILES "${YT_SCREEN_FONT_FILE}" "${YT_PRINTER_FONT_FILE}" "${YT_DICTIONARY_FILE}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/yomitoria" COMPONENT data)
install(FILES "${YT_COPYRIGHT_FILE}" DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT data)
install(FILES "${CMAKE_SOURCE_DIR}/data/README" DESTINATION "${CMAKE_INSTALL_DOCDIR}" RENAME README.data COMPONENT data)
