#!/bin/sh
# SPDX-License-Identifier: MIT
# An idle viewer's CPU use: starts PROGRAM ARGS in a window on a private
# Xvfb server, lets it settle, then reads its process CPU time (user +
# system, /proc/PID/stat) before and after SECONDS of doing nothing, and
# prints the share of one core. The viewer should stay well under 1%.
# Usage: bench/idle_cpu.sh SECONDS PROGRAM [ARGS...]
#   e.g. bench/idle_cpu.sh 5 build/yomitoria samples/SAMPLE.TXT
#        (with YT_DATA_DIR=build/data), or build/tests/host/yt_draw_and_poll /tmp/log
set -eu
if [ -z "${YT_IDLE_INNER:-}" ]; then
    command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed"; exit 77; }
    YT_IDLE_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" sh "$0" "$@"
fi
seconds=$1
shift
YT_VIDEO=window YT_SCALE=1 "$@" >/dev/null &
pid=$!
sleep 2
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
hz=$(getconf CLK_TCK)
awk -v t="$((after - before))" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "idle CPU: %.2f%% of one core (%d ticks of 1/%d s in %d s)\n", 100 * t / hz / s, t, hz, s }'
