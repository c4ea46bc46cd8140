# SPDX-License-Identifier: MIT
# The CUPS module, yomitoria-cups.so: libcups, cairo and the printout
# renderer in a shared object of their own, which the host loads with
# dlopen only when a run prints to a CUPS destination (host/print_jobs.cpp),
# so that no other run loads them. Built beside the program, where the host
# finds it in a build tree, and installed beside the desktop opener.
# Debian's libcups2-dev has cups-config, not a pkg-config file.
find_path(CUPS_INCLUDE_DIR cups/cups.h REQUIRED)
find_library(CUPS_LIBRARY cups REQUIRED)
add_library(yomitoria-cups MODULE host/cups/cups_module.cpp)
set_target_properties(yomitoria-cups PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}"
                                                CXX_VISIBILITY_PRESET hidden)
target_include_directories(yomitoria-cups PRIVATE "${CMAKE_SOURCE_DIR}")
target_include_directories(yomitoria-cups SYSTEM PRIVATE "${CUPS_INCLUDE_DIR}")
target_link_libraries(yomitoria-cups PRIVATE yt_printout_render "${CUPS_LIBRARY}")
add_dependencies(yomitoria yomitoria-cups)
# Beside the desktop opener: a private piece of the program, which ldconfig
# need not know (a library folder would give the package an ldconfig call).
install(TARGETS yomitoria-cups LIBRARY DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/yomitoria")
