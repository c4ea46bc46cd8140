#!/bin/sh
# SPDX-License-Identifier: MIT
# private_display.sh SIZE COMMAND [ARG...]: runs COMMAND on an Xvfb server of
# its own, a screen of SIZE (as 1024x768x24), and ends with COMMAND's status.
# The server picks a display number it could take whole (-displayfd), so
# runs side by side, or a server left by another run, never share one; its
# cookie lets in COMMAND alone, and what it printed is shown when it fails.
# The server never resets: by default it does so each time its last client
# leaves, and a client that connects just then (the program opening its
# window while a test's xdotool asks for it) has its connection closed.
set -u
size=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/yt-display-XXXXXX") || exit 1
xvfb=""
end_server() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap end_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

cookie=$(mcookie) || exit 1
# The server reads every cookie of its file, whatever display it is written for.
touch "$dir/auth" || exit 1
xauth -q -f "$dir/auth" add :0 . "$cookie" || exit 1
Xvfb -displayfd 3 -auth "$dir/auth" -nolisten tcp -noreset -screen 0 "$size" 3>"$dir/number" >"$dir/log" 2>&1 &
xvfb=$!
# The number is written once the server takes connections.
ticks=0
while ! grep -q '^[0-9][0-9]*$' "$dir/number" 2>/dev/null; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ $ticks -ge 600 ]; then
        echo "private_display.sh: Xvfb did not start:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.05
    ticks=$((ticks + 1))
done
number=$(cat "$dir/number")
xauth -q -f "$dir/auth" add ":$number" . "$cookie" || exit 1

status=0
DISPLAY=":$number" XAUTHORITY="$dir/auth" "$@" || status=$?
if [ $status -ne 0 ] && [ $status -ne 77 ] && [ -s "$dir/log" ]; then
    echo "private_display.sh: the command ended with status $status; Xvfb on :$number printed:" >&2
    cat "$dir/log" >&2
fi
exit $status
