#!/bin/sh
# SPDX-License-Identifier: MIT
# The window's first frame beside a terminal pager's, on a private Xvfb
# server (1280 x 1024, no window manager): from the start of the command to
# the first picture of its window, read back from the X server, that equals
# the settled first screen (bench/first_frame.cpp, learnt once per command
# from a run left to settle). Yomitoria in a window at the scale it picks
# for that desktop, against `xterm -u8 -fa 'VL Gothic' -e lv -Is -Ou8 FILE`,
# on the bundled sample and on ROWS50K.TXT of bench/make_corpus.sh; the four
# commands alternate, one run each a round, so a busy moment of the machine
# falls on all alike. Prints each median and minimum and our ratios (below
# 1: our window is there first). Given another build (BEFORE_DIR, the build
# before a change), its window runs beside them in every round too.
# Installs what it needs that is missing (Debian packages, as ./setup does).
# Usage: bench/first_frame.sh BUILD_DIR [ROUNDS [BEFORE_DIR]]
#        e.g. bench/first_frame.sh build 15, bench/first_frame.sh build 9 ../before/build
set -eu

. "$(dirname "$0")/common.sh"

if [ -z "${YT_FIRST_FRAME_INNER:-}" ]; then
    build=$(cd "${1:?usage: first_frame.sh BUILD_DIR [ROUNDS]}" && pwd)
    rounds=${2:-15}
    before=""
    [ -n "${3:-}" ] && before=$(cd "$3" && pwd)
    here=$(cd "$(dirname "$0")" && pwd)
    [ -x "$build/yomitoria" ] || { echo "first_frame: no $build/yomitoria" >&2; exit 2; }
    [ -z "$before" ] || [ -x "$before/yomitoria" ] || { echo "first_frame: no $before/yomitoria" >&2; exit 2; }
    [ -x "$build/bench/yt_first_frame" ] || { echo "first_frame: no $build/bench/yt_first_frame" >&2; exit 2; }
    install_missing first_frame xvfb xauth xterm lv fonts-vlgothic kanjidic manpages-ja
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    "$here/make_corpus.sh" "$work" >/dev/null
    cp "$here/../samples/SAMPLE.TXT" "$work/"
    YT_FIRST_FRAME_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        sh "$0" "$build" "$rounds" "$work" "$before"
    exit
fi

build=$1 rounds=$2 work=$3 before=$4
names="yomitoria lv"
[ -n "$before" ] && names="yomitoria before lv"
cd "$work"
export LC_ALL=C.UTF-8
unset YT_ADAPTER YT_MOUSE YT_SCALE YT_SCRIPT YT_VIDEO
timer="$build/bench/yt_first_frame"

run() {  # run learn|time NAME FILE
    case $2 in
        yomitoria) set -- "$1" "$2" "$3" env YT_DATA_DIR="$build/data" "$build/yomitoria" "$3" ;;
        before) set -- "$1" "$2" "$3" env YT_DATA_DIR="$before/data" "$before/yomitoria" "$3" ;;
        lv) set -- "$1" "$2" "$3" xterm -u8 -fa 'VL Gothic' -e lv -Is -Ou8 "$3" ;;
    esac
    mode=$1 name=$2 file=$3
    shift 3
    "$timer" "$mode" "$name-$file.ref" -- "$@"
}

for file in SAMPLE.TXT ROWS50K.TXT; do
    for name in $names; do run learn "$name" "$file"; done
done
for round in $(seq "$rounds"); do
    for file in SAMPLE.TXT ROWS50K.TXT; do
        for name in $names; do run time "$name" "$file" >>"$name-$file.ms"; done
    done
done

echo "first frame in a window under Xvfb (1280 x 1024, no window manager), milliseconds, $rounds runs each"
echo
echo "| command | SAMPLE.TXT median | min | ROWS50K.TXT median | min |"
echo "|---|---|---|---|---|"
for name in $names; do
    case $name in
        yomitoria) label="yomitoria, window at the scale that fits" ;;
        before) label="the build before ($before)" ;;
        lv) label="xterm -u8 -fa 'VL Gothic' -e lv -Is -Ou8" ;;
    esac
    set -- $(stats "$name-SAMPLE.TXT.ms") $(stats "$name-ROWS50K.TXT.ms")
    echo "| $label | $1 | $2 | $3 | $4 |"
done
echo
for file in SAMPLE.TXT ROWS50K.TXT; do
    set -- $(stats "yomitoria-$file.ms") $(stats "lv-$file.ms")
    awk -v f="$file" -v a="$1" -v b="$3" -v c="$2" -v d="$4" \
        'BEGIN { printf "%s: yomitoria / xterm + lv = %.2f (medians), %.2f (minimums)\n", f, a / b, c / d }'
done
[ -z "$before" ] || for file in SAMPLE.TXT ROWS50K.TXT; do
    set -- $(stats "yomitoria-$file.ms") $(stats "before-$file.ms")
    awk -v f="$file" -v a="$1" -v b="$3" -v c="$2" -v d="$4" \
        'BEGIN { printf "%s: yomitoria / the build before = %.2f (medians), %.2f (minimums)\n", f, a / b, c / d }'
done
