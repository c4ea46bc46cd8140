#!/bin/sh
# SPDX-License-Identifier: MIT
# The display lost in the middle of a print job (its X server killed, or
# the program's connection killed as xkill does) ends the run through the
# machine's stop: status 1, one line saying the display was lost, and the
# job cut back out of the port file, which keeps the earlier job exactly.
# And a window run on a machine without a session bus leaves no process
# behind (no dbus-launch, no dbus-daemon of its display). On private Xvfb
# servers of its own. Exits 77 (skipped) when Xvfb or xdotool is missing.
# Usage: window_lost_test.sh YOMITORIA DATA_DIR
set -eu
YT_TEST_SUPPORT=$(cd "$(dirname "$0")/../support" && pwd)
. "$YT_TEST_SUPPORT/window_runs.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data_dir=$(cd "$2" && pwd)
require_tools Xvfb xdotool
work=$(mktemp -d "${TMPDIR:-/tmp}/yt-window-lost-XXXXXX")
server=""
trap '[ -n "$server" ] && kill $server 2>/dev/null; rm -rf "$work"' EXIT
unset YT_ADAPTER YT_MOUSE YT_SCALE YT_SCRIPT YT_VIDEO YT_EMS_KB YT_CONV_KB WAYLAND_DISPLAY SDL_VIDEODRIVER
unset DBUS_SESSION_BUS_ADDRESS
export YT_DATA_DIR="$data_dir" YT_LPT1="$work/lpt1.prn" HOME="$work" XDG_CONFIG_HOME="$work/config"
leave_leaks_to_headless_runs
cd "$work"
mkdir -p config/yomitoria
printf 'EPSON24PIN\r\nLPT1\r\n' >YT3.CFG
cp YT3.CFG config/yomitoria/YT3.CFG
printf 'An earlier job, printed whole.\r\n' >SMALL.TXT
# 20000 rows of kanji: a job of many megabytes, long enough to be in the middle of.
awk 'BEGIN { for (i = 0; i < 20000; i++) printf "\x93\xfa\x96\x7b\x8c\xea\x82\xcc row %d of a long job\r\n", i }' \
    >BIG.TXT

# start_server: a private Xvfb; sets server (its pid) and DISPLAY.
start_server() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    server=$!
    exec 3>&-
    ticks=0
    while [ ! -s "$work/display" ] && [ $ticks -lt 200 ]; do sleep 0.05; ticks=$((ticks + 1)); done
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
}
stop_server() {
    kill $server 2>/dev/null || true
    wait $server 2>/dev/null || true
    server=""
}

failed=0
# The earlier job, printed whole in a window that quits.
start_server
printf 'key p\nkey Enter\nkey Space\nkey q\nkey Enter\n' >quit.script
YT_SCRIPT=quit.script "$program" SMALL.TXT >out 2>err || { echo "FAIL: the earlier job's run failed"; cat err; exit 1; }
cp lpt1.prn earlier.prn
earlier=$(wc -c <earlier.prn)
[ "$earlier" -gt 100 ] || { echo "FAIL: the earlier job printed nothing"; exit 1; }

# Nothing of the run stays after it: no D-Bus process started for its display.
for pid in $(ps -eo pid=,comm= | awk '$2 ~ /^dbus-/ { print $1 }'); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY"; then
        echo "FAIL: $(cat /proc/$pid/comm) ($pid) of display $DISPLAY runs on after the run"
        failed=1
    fi
done
stop_server

printf 'key p\nkey Enter\nwait 600000\n' >print.script
for how in server connection; do
    start_server
    YT_SCRIPT=print.script "$program" BIG.TXT >out 2>err &
    pid=$!
    ticks=0
    while [ "$(wc -c <lpt1.prn)" -le $((earlier + 100000)) ] && [ $ticks -lt 600 ]; do
        sleep 0.05
        ticks=$((ticks + 1))
    done
    case $how in
        server) stop_server ;;
        connection) xdotool search --name 'BIG.TXT' windowkill >/dev/null 2>&1 || xdotool search --name 'Yomitoria' windowkill ;;
    esac
    if ! ended_within $pid 200; then
        kill -s KILL $pid
        echo "FAIL: the display lost ($how): the program did not end"
        failed=1
        [ -n "$server" ] && stop_server
        continue
    fi
    status=0
    wait $pid || status=$?
    [ -n "$server" ] && stop_server
    if [ "$status" -ne 1 ]; then
        echo "FAIL: the display lost ($how): status $status, not 1"
        failed=1
    fi
    if [ "$(head -n 1 err)" != "yomitoria: the display was lost" ]; then
        echo "FAIL: the display lost ($how): standard error does not start with the line that says so:"
        cat err
        failed=1
    fi
    if [ "$(grep -vc '^yomitoria: LPT1: the print job was stopped' err)" -ne 1 ]; then
        echo "FAIL: the display lost ($how): more than that line and the job's:"
        cat err
        failed=1
    fi
    if ! cmp -s lpt1.prn earlier.prn; then
        echo "FAIL: the display lost ($how): the port file holds $(wc -c <lpt1.prn) bytes, not the $earlier of the earlier job"
        failed=1
        cp earlier.prn lpt1.prn
    fi
done
[ $failed -eq 0 ] && echo "a lost display ends the run as a stop does, and a run leaves no D-Bus process behind"
exit $failed
