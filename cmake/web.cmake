# SPDX-License-Identifier: MIT
# The web build: the program and the virtual PC compiled to WebAssembly with
# emscripten (emcmake cmake ... -DYT_NATIVE_BUILD_DIR=DIR), without SDL2,
# libcups, freetype, cairo, libpng or uchardet. What the native build makes
# at build time is taken from its folder: the Shift-JIS texts, the code
# tables and the kanji frequencies (DIR/generated), and the data files
# (DIR/data). Two programs come out: yomitoria-node.js runs headless under
# node on the real file system (the end-to-end cases); yomitoria.js runs in
# a page (index.html), the screen in a canvas, with the data files and the
# sample document preloaded into its own file system.
set(YT_NATIVE_BUILD_DIR "" CACHE PATH "The native build whose generated headers and data files the web build takes")
if(NOT YT_NATIVE_BUILD_DIR OR NOT EXISTS "${YT_NATIVE_BUILD_DIR}/generated/platform/code_tables.h")
  message(FATAL_ERROR "the web build needs -DYT_NATIVE_BUILD_DIR=DIR, a native build with its generated "
                      "headers and data files made (./setup web does both)")
endif()
set(yt_generated "${YT_NATIVE_BUILD_DIR}/generated")
set(yt_native_data "${YT_NATIVE_BUILD_DIR}/data")
# Where the page's file system holds the data files: the program's default.
set(YT_INSTALL_DATA_DIR "/usr/share/yomitoria")

# The virtual PC; recognition without uchardet's second opinion.
file(GLOB YT_PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*.cpp platform/encodings/*.cpp)
add_library(yt_platform STATIC ${YT_PLATFORM_SOURCES})
target_include_directories(yt_platform PUBLIC "${CMAKE_SOURCE_DIR}")
target_include_directories(yt_platform PRIVATE "${yt_generated}")
target_compile_definitions(yt_platform PRIVATE YT_INSTALL_DATA_DIR="${YT_INSTALL_DATA_DIR}")

file(GLOB YT_PROGRAM_SOURCES CONFIGURE_DEPENDS
  core/*.cpp display/*.cpp fonts/*.cpp document/*.cpp input/*.cpp dialogs/*.cpp printing/*.cpp)
list(REMOVE_ITEM YT_PROGRAM_SOURCES "${CMAKE_SOURCE_DIR}/core/main.cpp")
add_library(yt_program STATIC ${YT_PROGRAM_SOURCES})
target_include_directories(yt_program PUBLIC "${CMAKE_SOURCE_DIR}" "${yt_generated}")
target_link_libraries(yt_program PUBLIC yt_platform)
target_compile_definitions(yt_program PRIVATE YT_VERSION="${PROJECT_VERSION}")

# The host: the script, snapshots and headless; in place of the SDL2
# window (whose headers emscripten does not have: its SDL is 1.3; every
# file of it is host/window*.cpp), the front end of the page's canvas,
# host/web/page.cpp, which under node, outside a page, never opens. The
# page scales EGA and Hercules to 4:3 as the window does
# (host/window_scale.cpp, no SDL).
file(GLOB YT_HOST_SOURCES CONFIGURE_DEPENDS host/*.cpp)
list(FILTER YT_HOST_SOURCES EXCLUDE REGEX "/host/(window[a-z0-9_]*|sdl_library)\\.cpp$")
add_library(yt_host OBJECT ${YT_HOST_SOURCES} host/window_scale.cpp host/web/page.cpp host/web/missing_posix.cpp)
target_include_directories(yt_host PUBLIC "${CMAKE_SOURCE_DIR}")
# A job for CUPS is counted with the printout viewer's layout (no library);
# CUPS itself, a module loaded when a job goes to it, cannot load here.
add_library(yt_printout_layout STATIC tools/printout/render.cpp)
target_include_directories(yt_printout_layout PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(yt_host PUBLIC yt_platform yt_printout_layout)
target_compile_definitions(yt_host PRIVATE YT_MODULE_SUBDIR="lib/yomitoria" YT_INSTALL_MODULE_DIR="/usr/lib/yomitoria")

# Memory grows as documents and expanded memory are allocated; the program's
# exit status is the process's.
set(yt_web_link -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=1)

# Under node: the real file system, node's environment (for YT_... and the
# working directory), the module compiled at start (this node's fetch cannot
# read a file path).
add_executable(yomitoria_node core/main.cpp)
target_link_libraries(yomitoria_node PRIVATE yt_program yt_host)
target_compile_definitions(yomitoria_node PRIVATE YT_VERSION="${PROJECT_VERSION}")
set_target_properties(yomitoria_node PROPERTIES OUTPUT_NAME yomitoria-node SUFFIX ".js")
target_link_options(yomitoria_node PRIVATE ${yt_web_link} -sNODERAWFS=1 -sENVIRONMENT=node
  -sWASM_ASYNC_COMPILATION=0 "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/host/web/node_environment.js")
set_property(TARGET yomitoria_node APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/host/web/node_environment.js")
# The command the end-to-end runner starts, as it starts the native binary.
configure_file("${CMAKE_SOURCE_DIR}/host/web/yomitoria.sh.in" "${CMAKE_BINARY_DIR}/yomitoria" @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# In a page: the data files and the sample document preloaded, the canvas
# and the keys of host/web/page.js, and Asyncify, through which the idle
# poll's wait yields to the browser.
add_executable(yomitoria_page core/main.cpp)
target_link_libraries(yomitoria_page PRIVATE yt_program yt_host)
target_compile_definitions(yomitoria_page PRIVATE YT_VERSION="${PROJECT_VERSION}")
set_target_properties(yomitoria_page PROPERTIES OUTPUT_NAME yomitoria SUFFIX ".js")
set(yt_preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/samples/SAMPLE.TXT@/documents/SAMPLE.TXT")
foreach(name YT31.FNT YT32.FNT YT3.DIC)
  list(APPEND yt_preload "SHELL:--preload-file ${yt_native_data}/${name}@${YT_INSTALL_DATA_DIR}/${name}")
  set_property(TARGET yomitoria_page APPEND PROPERTY LINK_DEPENDS "${yt_native_data}/${name}")
endforeach()
set_property(TARGET yomitoria_page APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/host/web/page.js")
# One instance of the module a run (MODULARIZE: the page's shell.js starts
# a new one for each document), its exports kept under their names for the
# page's script.
target_link_options(yomitoria_page PRIVATE ${yt_web_link} -sENVIRONMENT=web -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE=1 -sEXPORT_NAME=Yomitoria "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/host/web/page.js" ${yt_preload})
foreach(page_file index.html shell.js)
  configure_file("${CMAKE_SOURCE_DIR}/host/web/${page_file}" "${CMAKE_BINARY_DIR}/${page_file}" COPYONLY)
endforeach()
