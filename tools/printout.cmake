# SPDX-License-Identifier: MIT
# yomitoria-printout, the printout viewer: renders a capture of printer-port
# bytes (ESC/P or PCL) as PNG sheets and a PDF. Host-side, independent of
# the program; its renderer is a library so the tests can run it in-process.
add_library(yt_printout_render STATIC printout/render.cpp)
target_include_directories(yt_printout_render PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(yt_printout_render PUBLIC PkgConfig::CAIRO PkgConfig::PNG)

add_executable(yomitoria-printout printout/main.cpp)
target_link_libraries(yomitoria-printout PRIVATE yt_printout_render)
install(TARGETS yomitoria-printout RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
