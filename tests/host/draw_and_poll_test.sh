#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs yt_draw_and_poll twice on each adapter: headless with an input
# script, and in a window on a private Xvfb server with the same input typed
# and moved by xdotool. Both runs must log the same keystroke words and
# mouse cells (and the words the BIOS gives for them), write the same
# snapshot, and on VGA at scale 1 the window itself must show exactly the
# snapshot's pixels. Closing the window (a window manager's close message,
# sent by CLOSE_WINDOW) ends the program as its Quit does, with status 0.
# Exits 77 (skipped) when Xvfb, xauth or xdotool is missing.
# Usage: draw_and_poll_test.sh YT_DRAW_AND_POLL [CLOSE_WINDOW]
set -eu
YT_TEST_SUPPORT=$(cd "$(dirname "$0")/../support" && pwd)
export YT_TEST_SUPPORT
. "$YT_TEST_SUPPORT/window_runs.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
close_window=${2:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/yt-draw-and-poll-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
unset YT_ADAPTER YT_MOUSE YT_SCALE YT_SCRIPT YT_VIDEO

fail() { echo "FAIL: $*"; exit 1; }

# What both runs must log: the pointer at the driver's reset position (the
# centre of the mode's screen: 320,240 VGA, 320,175 EGA, 360,174 Hercules),
# two moves, a click's press and release there, then the keystrokes.
expected_log() {
    case $1 in
        vga) echo "mouse 40 12 0" ;;
        ega) echo "mouse 40 9 0" ;;
        hercules) echo "mouse 45 9 0" ;;
    esac
    cat <<'EOF'
mouse 10 5 0
mouse 20 7 0
mouse 20 7 1
mouse 20 7 0
key 1071
key 1051
key 1000
key 1011
key 4800
key 4838
key 1C0D
key 011B
EOF
}

cat > headless.script <<'EOF'
snapshot headless.png
# let the program read the pointer where the driver's reset put it
wait 50
move 10 5
move 20 7
click 20 7
key q
key Q
key Alt+q
key Ctrl+q
key Up
key KP8
key Enter
key Esc
EOF

for adapter in vga ega hercules; do
    expected_log $adapter > expected-$adapter.log
    YT_VIDEO=headless YT_ADAPTER=$adapter YT_SCRIPT=headless.script "$program" headless.log \
        || fail "$adapter headless run ended with status $?"
    cmp expected-$adapter.log headless.log || { cat headless.log; fail "$adapter headless log differs"; }
    mv headless.png "headless-$adapter.png"
done
echo "headless runs: logs as expected"

require_tools Xvfb xauth mcookie xdotool

leave_leaks_to_headless_runs

# The window half runs inside private_display.sh, which gives it a display of its own.
cat > window.sh <<'EOF'
set -eu
. "$YT_TEST_SUPPORT/window_runs.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
adapter=$2
# Window pixels of the cell centres the headless script moved to: the
# screen is scaled to 4:3 (640 x 480 for VGA and EGA, 720 x 540 for
# Hercules) at YT_SCALE=1; driver y is screen y (scanline y*20/19 on Hercules).
case $adapter in
    vga) move="84 104"; click="164 142" ;;
    ega) move="84 143"; click="164 195" ;;
    hercules) move="84 169"; click="164 231" ;;
esac
printf 'snapshot window.png\n' > window.script
YT_VIDEO=window YT_SCALE=1 YT_ADAPTER=$adapter YT_SCRIPT=window.script "$program" window.log &
pid=$!
# The window is looked up once the program polls (its snapshot is written):
# SDL may replace the first window it makes while it sets up the renderer,
# and a busy machine would otherwise hand xdotool the one that went away.
file_written_within window.png 400
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Yomitoria 3.0$' | tail -n 1)
[ -n "$window" ] || { kill $pid; echo "no window appeared"; exit 1; }
sleep 0.5
if [ "$adapter" = vga ] && command -v import >/dev/null 2>&1; then
    import -window "$window" shown.png
fi
xdotool mousemove --window "$window" $move
sleep 0.3
xdotool mousemove --window "$window" $click
sleep 0.3
# A quick click, press and release in one go: the program, which polls the
# button state, must still see the button down once.
xdotool click 1
sleep 0.3
for key in q shift+q alt+q ctrl+q Up; do xdotool key "$key"; sleep 0.05; done
xdotool key Num_Lock KP_Up Num_Lock
sleep 0.05
xdotool key Return
sleep 0.05
xdotool key Escape
ended_within $pid 200 || { kill $pid; echo "the program did not end after Esc"; exit 1; }
wait $pid
EOF

for adapter in vga ega hercules; do
    rm -f window.log window.png shown.png
    sh "$YT_TEST_SUPPORT/private_display.sh" 1024x768x24 sh window.sh "$program" "$adapter" \
        || fail "$adapter window run failed"
    # Where the pointer starts depends on the X server (it may sit inside the
    # new window), so the window's log is compared from the first move on.
    sed -n '/^mouse 10 5 0$/,$p' expected-$adapter.log > expected-window.log
    sed -n '/^mouse 10 5 0$/,$p' window.log > window-moved.log
    cmp expected-window.log window-moved.log || { cat window.log; fail "$adapter window log differs"; }
    "$program" --same-png "headless-$adapter.png" window.png || fail "$adapter: snapshots differ"
    if [ -f shown.png ]; then
        "$program" --same-png window.png shown.png || fail "$adapter: the window shows other pixels"
        echo "$adapter window: shows the snapshot's pixels"
    fi
    echo "$adapter window: log and snapshot as headless"
done

# Closing the window: the program's Quit (Terminate), status 0, no key read.
if [ -n "$close_window" ]; then
    cat > close.sh <<'EOF'
set -eu
. "$YT_TEST_SUPPORT/window_runs.sh"
program=$1
close_window=$2
printf 'snapshot window.png\n' > window.script
YT_VIDEO=window YT_SCALE=1 YT_SCRIPT=window.script "$program" close.log > close.out &
pid=$!
# The window is looked up once the program polls (its snapshot is written):
# SDL may replace the first window it makes while it sets up the renderer,
# and a busy machine would otherwise hand xdotool the one that went away.
file_written_within window.png 400
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Yomitoria 3.0$' | tail -n 1)
[ -n "$window" ] || { kill $pid; echo "no window appeared"; exit 1; }
"$close_window" "$window"
ended_within $pid 200 || { kill $pid; echo "the program did not end when its window closed"; exit 1; }
wait $pid
EOF
    rm -f close.log window.png
    sh "$YT_TEST_SUPPORT/private_display.sh" 1024x768x24 sh close.sh "$program" "$close_window" \
        || fail "closing the window ended the program with status $?"
    if grep -q '^key' close.log; then cat close.log; fail "a key was read before the window closed"; fi
    grep -q 'Yomitoria (tm) 3.0' close.out || { cat close.out; fail "closing the window did not print the closing box"; }
    echo "closing the window quits with status 0"
fi
