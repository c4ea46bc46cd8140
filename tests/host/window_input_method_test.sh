#!/bin/sh
# SPDX-License-Identifier: MIT
# Japanese typed through a real input method in a real window: on a private
# Xvfb server and session bus, ibus with ibus-mozc and then fcitx5 with
# fcitx5-mozc take xdotool's keys; the search field must show the reading as
# it is typed (underlined, the caret at its end), the converted text with its
# segment marked, the commit, and find it, each the same pixels as the
# headless case tests/e2e/viewer_search_composition shows with the script's
# compose and type. Then a composition left when " 中止 " is clicked must not
# reach the next search window, which shows the kept text alone.
# Mozc refuses to run as root: as root the run goes to the user nobody (with
# a HOME of its own in the test's folder). Each input method that is not
# installed, or does not come up, is skipped with a message; exits 77 when
# neither could run, or Xvfb, xdotool, ImageMagick or dbus-run-session is
# missing.
# Usage: window_input_method_test.sh YOMITORIA DATA_DIR E2E_CASE_DIR
# (IMS="ibus" or "fcitx5" runs one alone; KEEP=1 keeps the run's folder.)
set -eu
YT_TEST_SUPPORT=$(cd "$(dirname "$0")/../support" && pwd)
export YT_TEST_SUPPORT
. "$YT_TEST_SUPPORT/window_runs.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data_dir=$(cd "$2" && pwd)
case_dir=$(cd "$3" && pwd)
require_tools Xvfb xauth mcookie xdotool import compare dbus-run-session
leave_leaks_to_headless_runs

work=$(mktemp -d "${TMPDIR:-/tmp}/yt-window-ime-XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
chmod 755 "$work"
run_as=""
if [ "$(id -u)" -eq 0 ]; then
    command -v runuser >/dev/null 2>&1 || { echo "SKIP: as root and no runuser to run mozc as nobody"; exit 77; }
    id nobody >/dev/null 2>&1 || { echo "SKIP: as root and no user nobody to run mozc as"; exit 77; }
    run_as="runuser -u nobody --"
fi

cat > "$work/session.sh" <<'SESSION'
# Runs inside dbus-run-session and private_display.sh, as the user mozc runs for.
set -u
. "$YT_TEST_SUPPORT/window_runs.sh"
im=$1 program=$2
cd "$WORK/$im"
export HOME="$WORK/$im/home" LANG=C.UTF-8
unset YT_ADAPTER YT_SCALE YT_SCRIPT YT_VIDEO YT_EMS_KB YT_CONV_KB
case $im in
ibus)
    export SDL_IM_MODULE=ibus
    ibus-daemon --daemonize=no --replace --panel=disable > ibus.log 2>&1 &
    daemon=$!
    up=0
    for _ in $(seq 100); do
        # (ibus engine NAME says 1 even when it switched)
        ibus engine mozc-jp > /dev/null 2>&1
        if [ "$(ibus engine 2>/dev/null)" = mozc-jp ]; then up=1; break; fi
        sleep 0.1
    done ;;
fcitx5)
    export SDL_IM_MODULE=fcitx XMODIFIERS=@im=fcitx
    fcitx5 --replace > fcitx5.log 2>&1 &
    daemon=$!
    up=0
    for _ in $(seq 100); do
        if fcitx5-remote >/dev/null 2>&1; then up=1; break; fi
        sleep 0.1
    done ;;
esac
[ $up -eq 1 ] || { kill $daemon 2>/dev/null; echo "SKIP: $im did not come up"; exit 77; }
printf 'snapshot ready.png\n' > window.script
YT_VIDEO=window YT_SCALE=1 YT_MOUSE=on YT_SCRIPT=window.script YT_DATA_DIR=$YT_DATA "$program" TOKYO.TXT > yt.out 2> yt.err &
pid=$!
file_written_within ready.png 400
window=$(timeout 20 xdotool search --sync --onlyvisible --pid $pid | tail -n 1)
[ -n "$window" ] || { kill $pid $daemon; echo "no window appeared"; exit 1; }
xdotool mousemove --window "$window" 600 420
sleep 0.3
xdotool key s
sleep 0.5
# fcitx5 starts each window with its input method off: Ctrl+Space, its
# trigger, switches mozc on.
[ "$im" = fcitx5 ] && { xdotool key ctrl+space; sleep 0.5; }
xdotool type --delay 60 toukyou
sleep 0.8
import -window "$window" composing.png
xdotool key space
sleep 0.8
import -window "$window" converting.png
xdotool key Return
sleep 0.5
import -window "$window" committed.png
xdotool key Return
sleep 0.8
import -window "$window" found.png
# A composition left when the window is closed by its button.
xdotool key s
sleep 0.5
xdotool type --delay 60 to
sleep 0.5
xdotool mousemove --window "$window" 396 180 click 1
sleep 0.8
xdotool mousemove --window "$window" 600 420
sleep 0.3
xdotool key s
sleep 0.8
import -window "$window" kept.png
xdotool key Escape
sleep 0.3
xdotool key q
sleep 0.3
xdotool key Return
ended_within $pid 200 || { kill $pid $daemon; echo "the program did not end after Q and Enter"; exit 1; }
wait $pid
kill $daemon 2>/dev/null
wait $daemon 2>/dev/null
exit 0
SESSION

# The region of a picture: WIDTHxHEIGHT+X+Y.
same_region() {  # same_region SHOWN EXPECTED GEOMETRY
    convert "$1" -crop "$3" +repage "$work/a.png" && convert "$2" -crop "$3" +repage "$work/b.png" &&
        [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" = "0" ]
}
FIELD=328x19+152+133    # the search field, row 7, columns 19 to 59
TEXT=640x38+0+38        # text rows 2 and 3

ran=0
failed=0
for im in ${IMS:-ibus fcitx5}; do
    case $im in
    ibus) [ -f /usr/share/ibus/component/mozc.xml ] && command -v ibus-daemon >/dev/null 2>&1 ||
              { echo "SKIP ibus: ibus or ibus-mozc is not installed"; continue; } ;;
    fcitx5) command -v fcitx5 >/dev/null 2>&1 && command -v fcitx5-remote >/dev/null 2>&1 &&
                ls /usr/share/fcitx5/addon/mozc.conf >/dev/null 2>&1 ||
                { echo "SKIP fcitx5: fcitx5 or fcitx5-mozc is not installed"; continue; } ;;
    esac
    mkdir -p "$work/$im/home/.config/mozc" "$work/$im/home/.config/fcitx5"
    cp "$case_dir/files/TOKYO.TXT" "$work/$im/"
    # ibus-mozc starts in direct input unless told to start in hiragana.
    cat > "$work/$im/home/.config/mozc/ibus_config.textproto" <<'CONFIG'
engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: True
CONFIG
    # fcitx5: the US keyboard and mozc, mozc the one Ctrl+Space switches to.
    cat > "$work/$im/home/.config/fcitx5/profile" <<'CONFIG'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
CONFIG
    # The session's temporary files (the X server's, the input method's) go in
    # its own folder: the TMPDIR the suite was given may be closed to nobody.
    mkdir -p "$work/$im/tmp"
    [ -n "$run_as" ] && chown -R nobody "$work/$im"
    status=0
    $run_as env HOME="$work/$im/home" XDG_CONFIG_HOME="$work/$im/home/.config" XDG_CACHE_HOME="$work/$im/home/.cache" \
        TMPDIR="$work/$im/tmp" \
        WORK="$work" YT_DATA="$data_dir" YT_TEST_SUPPORT="$YT_TEST_SUPPORT" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        dbus-run-session -- sh "$YT_TEST_SUPPORT/private_display.sh" 1024x768x24 sh "$work/session.sh" "$im" "$program" \
        > "$work/$im.log" 2>&1 || status=$?
    if [ $status -eq 77 ]; then
        echo "SKIP $im: $(grep SKIP "$work/$im.log" | head -n 1)"
        continue
    fi
    [ $status -eq 0 ] || { echo "FAIL $im: the window run failed ($status)"; cat "$work/$im.log"; failed=1; continue; }
    ran=$((ran + 1))
    for step in composing converting committed kept; do
        same_region "$work/$im/$step.png" "$case_dir/expected/$step.png" $FIELD ||
            { echo "FAIL $im: the field $step is not as the headless case shows it"; failed=1; }
    done
    same_region "$work/$im/found.png" "$case_dir/expected/found.png" $TEXT ||
        { echo "FAIL $im: the match found is not as the headless case shows it"; failed=1; }
    [ $failed -eq 0 ] && echo "ok $im: composition, conversion, commit, search, no leftover after a click"
done
[ $failed -eq 0 ] || exit 1
[ $ran -gt 0 ] || { echo "SKIP: no input method could run"; exit 77; }
