# SPDX-License-Identifier: MIT
# yomitoria-printout, the printout viewer: renders a capture of printer-port
# bytes (ESC/P or PCL) as PNG sheets and a PDF. Host-side, independent of
# the program. Its layout of the pages (yt_printout_layout, no library of
# its own) is shared with the host, which counts a job's pages with it; the
# output (yt_printout_render) adds libpng and cairo, and is built position
# independent so that the host's CUPS module, loaded when a run prints
# there, can carry it.
add_library(yt_printout_layout STATIC printout/render.cpp)
target_include_directories(yt_printout_layout PUBLIC "${CMAKE_SOURCE_DIR}")
set_target_properties(yt_printout_layout PROPERTIES POSITION_INDEPENDENT_CODE ON)

add_library(yt_printout_render STATIC printout/output.cpp)
target_link_libraries(yt_printout_render PUBLIC yt_printout_layout PkgConfig::CAIRO PkgConfig::PNG)
set_target_properties(yt_printout_render PROPERTIES POSITION_INDEPENDENT_CODE ON)

add_executable(yomitoria-printout printout/main.cpp)
target_link_libraries(yomitoria-printout PRIVATE yt_printout_render)
target_compile_definitions(yomitoria-printout PRIVATE YT_VERSION="${PROJECT_VERSION}")
install(TARGETS yomitoria-printout RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
