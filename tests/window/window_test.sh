#!/bin/sh
# SPDX-License-Identifier: MIT
# The real viewer in a window: runs a case's keys twice, headless as an
# input script and in a window on a private Xvfb server typed by xdotool,
# and compares the window's picture with the headless snapshot pixel for
# pixel (VGA at YT_SCALE=1, so the window shows the screen unscaled,
# whatever filter it uses), and the window's title with the case's.
# A case is a folder:
#   scale           (optional) the window's YT_SCALE, a whole factor: the
#                   window shows each pixel that many times over (what sharp
#                   bilinear does at a whole factor), so the snapshot is
#                   enlarged so (ImageMagick's convert) before the comparison
#   args            the document to open (a name in files/)
#   files/          the documents, copied into a fresh working directory
#   script          the keys and the mouse, one a line, in the input script's
#                   words: `key NAME`, `type TEXT` (ASCII), `move COL ROW`,
#                   `press`, `release`, `wheel down|up [N]`; # starts a comment
#   expected_title  the window's title once the keys have been handled
#   expected_clipboard  (optional) what the program put on the clipboard, in
#                   UTF-8: the headless run's `clipboard` file, and the
#                   desktop's CLIPBOARD and PRIMARY selections read back with
#                   xclip while the window is open
# Exits 77 (skipped) when Xvfb, xauth, xdotool or ImageMagick's import is
# missing, or xclip for a case with a clipboard.
# Usage: window_test.sh YOMITORIA DATA_DIR CASE_DIR
set -eu
YT_TEST_SUPPORT=$(cd "$(dirname "$0")/../support" && pwd)
export YT_TEST_SUPPORT
. "$YT_TEST_SUPPORT/window_runs.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data_dir=$(cd "$2" && pwd)
case_dir=$(cd "$3" && pwd)
require_tools Xvfb xauth mcookie xdotool import
scale=1
[ -f "$3/scale" ] && scale=$(cat "$3/scale")
display_size=1024x768x24
if [ "$scale" -gt 1 ]; then
    require_tools convert
    display_size=1600x1200x24  # room for the window at the scale
fi
clipboard_case=no
if [ -f "$case_dir/expected_clipboard" ]; then
    clipboard_case=yes
    require_tools xclip
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/yt-window-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
unset YT_ADAPTER YT_MOUSE YT_SCRIPT YT_VIDEO YT_EMS_KB YT_CONV_KB
export YT_DATA_DIR="$data_dir" YT_SCALE="$scale"
leave_leaks_to_headless_runs
document=$(cat "$case_dir/args")

# The keys of the case without comments and blank lines.
grep -v '^[[:space:]]*\(#\|$\)' "$case_dir/script" >"$work/keys"

# Headless: the keys as an input script, then the snapshot; the script's
# end stops the run (status 3).
mkdir "$work/headless"
cp -R "$case_dir/files/." "$work/headless/"
{ cat "$work/keys"; echo "snapshot $work/headless.png"; echo "clipboard $work/headless.clip"; } \
    >"$work/headless.script"
status=0
# Each run's folder is its home: the document lies at the top of drive D:.
(cd "$work/headless" && HOME="$work/headless" YT_VIDEO=headless YT_SCRIPT="$work/headless.script" "$program" "$document" \
    >/dev/null 2>"$work/headless.err") || status=$?
[ "$status" -eq 3 ] || { cat "$work/headless.err"; fail "the headless run ended with status $status"; }

# In a window: the same keys from xdotool, then the window's picture once it
# has stopped changing, then Q and Enter, which must end the run with 0.
mkdir "$work/window"
cp -R "$case_dir/files/." "$work/window/"
cat >"$work/window.sh" <<'INNER'
set -eu
. "$YT_TEST_SUPPORT/window_runs.sh"
program=$1 document=$2 work=$3 scale=$4
cd "$work/window"
HOME="$work/window" YT_VIDEO=window YT_ADAPTER=vga "$program" "$document" >"$work/window.out" 2>"$work/window.err" &
pid=$!
# The window is ready once the program has named it.
i=0
window=""
while [ -z "$window" ] && [ $i -lt 200 ]; do
    window=$(xdotool search --onlyvisible --name ' - Yomitoria 3\.0$' 2>/dev/null | tail -n 1) || true
    [ -n "$window" ] || sleep 0.05
    i=$((i + 1))
done
[ -n "$window" ] || { kill $pid; echo "no window appeared"; exit 1; }
# Focus without a window manager; the pointer rests at the centre of the
# screen, where the mouse driver's reset puts it.
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" $((320 * scale)) $((240 * scale))
while read -r command rest; do
    case $command in
        key)
            case $rest in
                Esc) keysym=Escape ;; Enter) keysym=Return ;; PgUp) keysym=Prior ;; PgDn) keysym=Next ;;
                Space) keysym=space ;; Alt+*) keysym="alt+${rest#Alt+}" ;; Ctrl+*) keysym="ctrl+${rest#Ctrl+}" ;;
                *) keysym=$rest ;;
            esac
            xdotool key --delay 30 "$keysym" ;;
        type) xdotool type --delay 30 "$rest" ;;
        # The mouse at the window's scale: a cell's centre as the script puts it. Each
        # step is left a moment, so that the program reads the mouse between
        # a press, the moves and the release, as a hand would let it.
        move)
            set -- $rest
            xdotool mousemove --window "$window" $(((8 * $1 + 4) * scale)) $(((19 * $2 + 9) * scale))
            sleep 0.1 ;;
        press) xdotool mousedown 1; sleep 0.1 ;;
        release) xdotool mouseup 1; sleep 0.1 ;;
        # X buttons 4 and 5 are the wheel away from the user and towards.
        wheel)
            set -- $rest
            if [ "$1" = up ]; then button=4; else button=5; fi
            xdotool click --repeat "${2:-1}" --delay 30 $button
            sleep 0.1 ;;
        *) echo "window runs take key, type, move, press, release and wheel only: $command"; kill $pid; exit 1 ;;
    esac
done <"$work/keys"
# Settled: two pictures 150 ms apart that are the same.
import -window "$window" "$work/shown.png"
i=0
while [ $i -lt 40 ]; do
    sleep 0.15
    import -window "$window" "$work/again.png"
    if cmp -s "$work/shown.png" "$work/again.png"; then break; fi
    mv "$work/again.png" "$work/shown.png"
    i=$((i + 1))
done
xdotool getwindowname "$window" >"$work/title"
# The selections are the window's own, answered while it runs.
xclip -o -selection clipboard >"$work/clipboard" 2>/dev/null || true
xclip -o -selection primary >"$work/primary" 2>/dev/null || true
xdotool key q
sleep 0.1
xdotool key Return
ended_within $pid 100 || { kill $pid; echo "Q and Enter did not end the program"; exit 1; }
wait $pid
INNER
window_status=0
sh "$YT_TEST_SUPPORT/private_display.sh" "$display_size" sh "$work/window.sh" "$program" "$document" "$work" "$scale" ||
    window_status=$?
[ "$window_status" -eq 0 ] || { cat "$work/window.err" 2>/dev/null; fail "the window run failed (status $window_status)"; }

expected_title=$(cat "$case_dir/expected_title")
[ "$(cat "$work/title")" = "$expected_title" ] || fail "the window is titled '$(cat "$work/title")', not '$expected_title'"
if [ "$clipboard_case" = yes ]; then
    cmp -s "$work/headless.clip" "$case_dir/expected_clipboard" ||
        fail "the headless run put '$(cat "$work/headless.clip")' on the clipboard, not '$(cat "$case_dir/expected_clipboard")'"
    cmp -s "$work/clipboard" "$case_dir/expected_clipboard" ||
        fail "the desktop's CLIPBOARD holds '$(cat "$work/clipboard")', not '$(cat "$case_dir/expected_clipboard")'"
    cmp -s "$work/primary" "$case_dir/expected_clipboard" ||
        fail "the desktop's PRIMARY selection holds '$(cat "$work/primary")', not '$(cat "$case_dir/expected_clipboard")'"
fi
[ "$scale" -eq 1 ] || convert "$work/headless.png" -scale "$((100 * scale))%" "$work/headless.png"
differing=$(compare -metric AE "$work/headless.png" "$work/shown.png" null: 2>&1) || true
[ "$differing" = 0 ] || { cp "$work/shown.png" "$work/headless.png" "${TMPDIR:-/tmp}/" 2>/dev/null || true;
    fail "the window shows $differing pixels other than the headless snapshot (copies in ${TMPDIR:-/tmp})"; }
echo "the window shows the headless snapshot's pixels and is titled '$expected_title'"
