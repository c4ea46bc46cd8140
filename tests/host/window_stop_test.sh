#!/bin/sh
# SPDX-License-Identifier: MIT
# SIGTERM and SIGHUP end a run in a window by that signal (status 143, 129)
# whenever they come: at once, while the window is still being opened beside
# the program's start, and once the viewer is up, on a private Xvfb server.
# The document is long enough that its layout and the window's opening
# overlap. Exits 77 (skipped) when Xvfb or xauth is missing.
# Usage: window_stop_test.sh YOMITORIA DATA_DIR
set -eu
YT_TEST_SUPPORT=$(cd "$(dirname "$0")/../support" && pwd)
export YT_TEST_SUPPORT
. "$YT_TEST_SUPPORT/window_runs.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data_dir=$(cd "$2" && pwd)
require_tools Xvfb xauth mcookie
work=$(mktemp -d "${TMPDIR:-/tmp}/yt-window-stop-XXXXXX")
trap 'rm -rf "$work"' EXIT
unset YT_ADAPTER YT_MOUSE YT_SCALE YT_SCRIPT YT_VIDEO YT_EMS_KB YT_CONV_KB
export YT_DATA_DIR="$data_dir"
leave_leaks_to_headless_runs
# 20000 rows of kanji and ASCII, about 1.2 MB.
awk 'BEGIN { for (i = 0; i < 20000; i++) printf "\x93\xfa\x96\x7b\x8c\xea row %d of the long document\r\n", i }' \
    >"$work/LONG.TXT"

cat >"$work/stop.sh" <<'INNER'
set -eu
. "$YT_TEST_SUPPORT/window_runs.sh"
program=$1 work=$2
cd "$work"
failed=0
for signal in TERM HUP; do
    case $signal in TERM) expected=143 ;; HUP) expected=129 ;; esac
    # Seconds after the start: the last when the viewer waits for a key.
    for moment in 0 0.01 0.03 0.06 0.5; do
        "$program" LONG.TXT >"$work/out" 2>"$work/err" &
        pid=$!
        sleep "$moment"
        kill -s "$signal" $pid
        if ! ended_within $pid 200; then
            kill -s KILL $pid
            echo "FAIL: SIG$signal after $moment: the program did not end"
            failed=1
            continue
        fi
        status=0
        wait $pid || status=$?
        if [ "$status" -ne "$expected" ]; then
            echo "FAIL: SIG$signal after $moment: status $status, not $expected"
            cat "$work/err"
            failed=1
        fi
    done
done
exit $failed
INNER
sh "$YT_TEST_SUPPORT/private_display.sh" 1024x768x24 sh "$work/stop.sh" "$program" "$work" || exit 1
echo "SIGTERM and SIGHUP end the window's run by their signal at every moment tried"
