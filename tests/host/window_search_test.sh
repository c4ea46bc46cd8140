#!/bin/sh
# SPDX-License-Identifier: MIT
# Japanese typed into the search window of a real window, as the desktop's
# input method commits it: on a private Xvfb server xdotool types kanji (SDL
# receives them as committed text while the window has text input on), an
# ASCII letter that must arrive once (a Backspace takes it away again), and
# Enter. The window must then show exactly what a headless run that typed
# the same text through its script shows: the sample's match found and
# highlighted. Q and Enter then quit with status 0.
# Exits 77 (skipped) when Xvfb, xauth, xdotool or ImageMagick is missing.
# Usage: window_search_test.sh YOMITORIA DATA_DIR SAMPLE
set -eu
YT_TEST_SUPPORT=$(cd "$(dirname "$0")/../support" && pwd)
export YT_TEST_SUPPORT
. "$YT_TEST_SUPPORT/window_runs.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data_dir=$2
sample=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/yt-window-search-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
unset YT_ADAPTER YT_SCALE YT_SCRIPT YT_VIDEO YT_EMS_KB YT_CONV_KB
export YT_DATA_DIR="$data_dir" YT_MOUSE=off
cp "$sample" SAMPLE.TXT

fail() { echo "FAIL: $*"; exit 1; }

cat > headless.script <<'SCRIPT'
key s
type 見本
key Enter
snapshot headless.png
key q
key Enter
SCRIPT
YT_VIDEO=headless YT_SCRIPT=headless.script "$program" SAMPLE.TXT > headless.out \
    || fail "the headless run ended with status $?"

require_tools Xvfb xauth mcookie xdotool import compare
leave_leaks_to_headless_runs

cat > window.sh <<'WINDOW'
set -eu
. "$YT_TEST_SUPPORT/window_runs.sh"
program=$1
printf 'snapshot ready.png\n' > window.script
# The input method's text comes from the locale's input context.
LANG=C.UTF-8 YT_VIDEO=window YT_SCALE=1 YT_SCRIPT=window.script "$program" SAMPLE.TXT > window.out &
pid=$!
file_written_within ready.png 400
window=$(timeout 20 xdotool search --sync --onlyvisible --pid $pid | tail -n 1)
[ -n "$window" ] || { kill $pid; echo "no window appeared"; exit 1; }
sleep 0.3
xdotool key s
sleep 0.3
xdotool type --delay 50 '見x'
sleep 0.2
xdotool key BackSpace
sleep 0.2
xdotool type --delay 50 '本'
sleep 0.2
xdotool key Return
sleep 0.8
import -window "$window" shown.png
xdotool key q
sleep 0.2
xdotool key Return
ended_within $pid 200 || { kill $pid; echo "the program did not end after Q and Enter"; exit 1; }
wait $pid
WINDOW

sh "$YT_TEST_SUPPORT/private_display.sh" 1024x768x24 sh window.sh "$program" || fail "the window run failed"
differing=$(compare -metric AE headless.png shown.png null: 2>&1 || true)
[ "$differing" = "0" ] || fail "the window shows $differing pixels other than the headless run's match"
echo "typed kanji found the sample's match in a window as headless"
