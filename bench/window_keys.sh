#!/bin/sh
# SPDX-License-Identifier: MIT
# The CPU a key costs in a window: yomitoria on the bundled sample in a
# window at scale 2 (1280 x 960) on a private Xvfb server, the cursor moved
# down and up a row by KEYS presses of the arrow keys from xdotool, 40 ms
# apart (each its own frame), against the same time left idle. The CPU is
# every thread's time on a core (/proc/PID/task/*/schedstat, nanoseconds);
# a key's share is (keys - idle) / KEYS. Given another build (BEFORE_DIR,
# the build before a change), the two alternate, ROUNDS runs each. Prints
# each median and minimum in microseconds. Installs what it needs.
# Usage: bench/window_keys.sh BUILD_DIR [ROUNDS [KEYS [BEFORE_DIR]]]
#        e.g. bench/window_keys.sh build 5 200 ../before/build
set -eu

. "$(dirname "$0")/common.sh"

if [ -z "${YT_WINDOW_KEYS_INNER:-}" ]; then
    build=$(cd "${1:?usage: window_keys.sh BUILD_DIR [ROUNDS [KEYS [BEFORE_DIR]]]}" && pwd)
    rounds=${2:-5}
    keys=${3:-200}
    before=""
    [ -n "${4:-}" ] && before=$(cd "$4" && pwd)
    here=$(cd "$(dirname "$0")" && pwd)
    for program in "$build/yomitoria" ${before:+"$before/yomitoria"}; do
        [ -x "$program" ] || { echo "window_keys: no $program" >&2; exit 2; }
    done
    install_missing window_keys xvfb xauth xdotool
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$here/../samples/SAMPLE.TXT" "$work/"
    YT_WINDOW_KEYS_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        sh "$0" "$build" "$rounds" "$keys" "$work" "$before"
    exit
fi

build=$1 rounds=$2 keys=$3 work=$4 before=$5
names="yomitoria"
[ -n "$before" ] && names="yomitoria before"
cd "$work"
export LC_ALL=C.UTF-8 YT_MOUSE=off
unset YT_ADAPTER YT_SCALE YT_SCRIPT YT_EMS_KB
# Down and Up in turns: the cursor moves between the first two rows, so no
# key scrolls the text.
presses=$(awk -v n="$keys" 'BEGIN { for (i = 0; i < n; i++) printf "%s ", i % 2 ? "Up" : "Down" }')

cpu_ns() {  # every thread's time on a core so far
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'
}

one_run() {  # one_run BUILD: prints the microseconds of CPU a key costs
    YT_VIDEO=window YT_DATA_DIR="$1/data" "$1/yomitoria" SAMPLE.TXT >/dev/null 2>&1 &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid $pid | tail -n 1)
    sleep 1
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    start=$(date +%s%N)
    cpu0=$(cpu_ns $pid)
    # shellcheck disable=SC2086
    xdotool key --delay 40 $presses
    sleep 0.2
    cpu1=$(cpu_ns $pid)
    spent=$(($(date +%s%N) - start))
    # The same time again, idle.
    sleep "$(awk -v ns="$spent" 'BEGIN { printf "%.3f", ns / 1e9 }')"
    cpu2=$(cpu_ns $pid)
    kill $pid
    wait $pid 2>/dev/null || true
    awk -v k="$((cpu1 - cpu0))" -v i="$((cpu2 - cpu1))" -v n="$keys" 'BEGIN { printf "%.1f\n", (k - i) / n / 1000 }'
}

for round in $(seq "$rounds"); do
    for name in $names; do
        case $name in
            yomitoria) one_run "$build" >>"$name.us" ;;
            before) one_run "$before" >>"$name.us" ;;
        esac
    done
done

echo "CPU of a key (Down, Up) in a window at scale 2 under Xvfb, microseconds, $rounds runs of $keys keys"
echo
echo "| build | median | min |"
echo "|---|---|---|"
for name in $names; do
    case $name in
        yomitoria) label="$build" ;;
        before) label="$before (before)" ;;
    esac
    set -- $(stats "$name.us")
    echo "| $label | $1 | $2 |"
done
