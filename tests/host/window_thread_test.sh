#!/bin/sh
# SPDX-License-Identifier: MIT
# SDL's video is started and its events pumped on one thread: a run in a
# window on a private Xvfb server, through the stand-in libSDL2 of
# tests/host/sdl_watch (which notes the thread of every SDL call), pages,
# opens the search window (text input on and off), waits and quits; every
# SDL call after SDL_Init comes from the thread that made it. Exits 77
# (skipped) without Xvfb, or where the stand-in is not built.
# Usage: window_thread_test.sh YOMITORIA DATA_DIR WATCH_DIR REAL_SDL DOCUMENT
set -eu
YT_TEST_SUPPORT=$(cd "$(dirname "$0")/../support" && pwd)
export YT_TEST_SUPPORT
. "$YT_TEST_SUPPORT/window_runs.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -n "$3" ] || { echo "SKIP: the stand-in libSDL2 is built on x86-64 only"; exit 77; }
require_tools Xvfb xauth mcookie
work=$(mktemp -d "${TMPDIR:-/tmp}/yt-window-thread-XXXXXX")
trap 'rm -rf "$work"' EXIT
unset YT_ADAPTER YT_MOUSE YT_SCALE YT_VIDEO YT_EMS_KB YT_CONV_KB WAYLAND_DISPLAY SDL_VIDEODRIVER
export YT_DATA_DIR="$2" YT_TEST_SDL_LOG="$work/calls" YT_TEST_REAL_SDL="$4" HOME="$work"
leave_leaks_to_headless_runs
cp "$5" "$work/DOC.TXT"
printf 'snapshot shot.png\nkey PgDn\nkey Down\nkey s\ntype abc\nwait 300\nkey Esc\nwait 300\nkey q\nkey Enter\n' \
    >"$work/script"
cd "$work"
status=0
LD_LIBRARY_PATH="$3${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" YT_SCRIPT=script \
    sh "$YT_TEST_SUPPORT/private_display.sh" 1024x768x24 "$program" DOC.TXT >out 2>err || status=$?
if [ $status -ne 0 ]; then
    echo "FAIL: the run ended with status $status"
    cat err
    exit 1
fi
if ! grep -q '^SDL_Init on thread' calls 2>/dev/null; then
    echo "FAIL: the run did not go through the stand-in libSDL2"
    exit 1
fi
if [ "$(wc -l <calls)" -ne 1 ]; then
    echo "FAIL: SDL was called from another thread than the one that started its video:"
    sed 1d calls | sort | uniq -c | head -20
    exit 1
fi
echo "every SDL call came from the thread that started SDL's video"
