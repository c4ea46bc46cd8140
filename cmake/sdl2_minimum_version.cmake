# SPDX-License-Identifier: MIT
# The oldest SDL2 that has every function the host binds at run time
# (host/sdl_library.cpp: Bind(member, "SDL_Name", error)), from the symbols
# file of Debian's libsdl2-2.0-0, which gives for each function the version
# of the package that first had it: the greatest of those versions is what
# the package depends on. SDL2 is opened with dlopen, so dpkg-shlibdeps
# cannot see it, and the dependency follows when the host binds more.
# As a script: cmake -DSOURCE=FILE -DSYMBOLS=FILE -P sdl2_minimum_version.cmake
# prints the version, or fails naming a function the symbols file lacks.

# yt_sdl2_minimum_version(OUT SOURCE SYMBOLS): OUT is the version.
function(yt_sdl2_minimum_version out source symbols)
  file(READ "${source}" text)
  string(REGEX MATCHALL "Bind\\([^,()]+, *\"SDL_[A-Za-z0-9_]+\"" binds "${text}")
  if(NOT binds)
    message(FATAL_ERROR " ${source} binds no SDL function")
  endif()
  file(READ "${symbols}" table)
  set(minimum "0")
  foreach(bind ${binds})
    string(REGEX REPLACE ".*\"(SDL_[A-Za-z0-9_]+)\"" "\\1" name "${bind}")
    if(NOT table MATCHES "\n ${name}@Base ([^ \n]+)")
      message(FATAL_ERROR " ${symbols} has no ${name}, which ${source} binds")
    endif()
    if(CMAKE_MATCH_1 VERSION_GREATER minimum)
      set(minimum "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${minimum}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  yt_sdl2_minimum_version(version "${SOURCE}" "${SYMBOLS}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${version}")
endif()
