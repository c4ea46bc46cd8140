#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The SDL2 version the package depends on (cmake/sdl2_minimum_version.cmake)
# is the greatest of the versions a symbols file gives for the functions a
# host source binds: binding one more, newer function raises it, and a
# function the symbols file lacks stops it, naming the function. Small
# fixtures of a source and a symbols file, in a folder of the test's own.
# Usage: sdl2_version_test.sh SOURCE_DIR
set -euo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "sdl2_version_test: $*" >&2; exit 1; }

cat > "$work/symbols" <<'SYMBOLS'
libSDL2-2.0.so.0 libsdl2-2.0-0 #MINVER#
* Build-Depends-Package: libsdl2-dev
 SDL_Init@Base 2.0.12
 SDL_GetWindowWMInfo@Base 2.0.12
 SDL_TLSCleanup@Base 2.0.16
 SDL_GetDisplayUsableBounds@Base 2.0.12
 SDL_SetWindowMouseRect@Base 2.0.18
 SDL_GetWindowSizeInPixels@Base 2.26.0
SYMBOLS

minimum() {  # minimum SOURCE: prints the version, or fails
  cmake -DSOURCE="$1" -DSYMBOLS="$work/symbols" -P "$top/cmake/sdl2_minimum_version.cmake" 2>"$work/stderr"
}
# source lines as host/sdl_library.cpp writes them, one case a line:
#   bound functions | expected version
while IFS='|' read -r functions expected; do
  : > "$work/source.cpp"
  for f in $functions; do
    printf '        Bind(sdl.%s, "%s", error) &&\n' "${f#SDL_}" "$f" >> "$work/source.cpp"
  done
  got=$(minimum "$work/source.cpp") || fail "$functions: failed: $(cat "$work/stderr")"
  [ "$got" = "$expected" ] || fail "$functions: $got, not $expected"
done <<'CASES'
SDL_Init SDL_GetWindowWMInfo|2.0.12
SDL_Init SDL_TLSCleanup SDL_GetDisplayUsableBounds|2.0.16
SDL_SetWindowMouseRect SDL_Init SDL_TLSCleanup|2.0.18
SDL_Init SDL_GetWindowSizeInPixels SDL_SetWindowMouseRect|2.26.0
CASES

printf '        Bind(sdl.Init, "SDL_Init", error) && Bind(sdl.Flip, "SDL_Flip", error);\n' > "$work/source.cpp"
if minimum "$work/source.cpp" >/dev/null; then fail "a function missing from the symbols file was accepted"; fi
grep -q "has no SDL_Flip, which $work/source.cpp binds" "$work/stderr" || fail "no line naming SDL_Flip: $(cat "$work/stderr")"

# The host's own source: every function it binds is in this machine's
# symbols file, when there is one.
symbols=$(dpkg-query --control-path libsdl2-2.0-0 symbols 2>/dev/null | head -n 1 || true)
if [ -n "$symbols" ] && [ -f "$symbols" ]; then
  cmake -DSOURCE="$top/host/sdl_library.cpp" -DSYMBOLS="$symbols" -P "$top/cmake/sdl2_minimum_version.cmake" >/dev/null \
    || fail "the host binds a function this machine's SDL2 symbols file lacks"
fi
echo "sdl2_version_test: ok"
