# SPDX-License-Identifier: MIT
# Shell functions of the tests that run a program in a window on a private
# Xvfb server. Sourced by the test script, and by the half it runs inside
# private_display.sh through YT_TEST_SUPPORT, this folder, which the script exports:
#   YT_TEST_SUPPORT=$(cd "$(dirname "$0")/../support" && pwd)
#   export YT_TEST_SUPPORT
#   . "$YT_TEST_SUPPORT/window_runs.sh"

# Exits 77 (skipped) unless every named tool is installed.
require_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
    done
}

# A sanitizer build finds leaks at exit in the X11, D-Bus and GL libraries
# SDL loads (some unloaded again, so no suppression can name them); the
# window runs leave leak checking to the headless runs.
leave_leaks_to_headless_runs() {
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    export ASAN_OPTIONS
}

# ended_within PID TICKS: true once process PID has ended, false when it
# still runs after TICKS waits of 50 ms.
ended_within() {
    ended_ticks=0
    while kill -0 "$1" 2>/dev/null && [ $ended_ticks -lt "$2" ]; do
        sleep 0.05
        ended_ticks=$((ended_ticks + 1))
    done
    ! kill -0 "$1" 2>/dev/null
}

# file_written_within FILE TICKS: waits, 50 ms at a time, until FILE is not
# empty (a snapshot the program writes once it polls).
file_written_within() {
    written_ticks=0
    while [ ! -s "$1" ] && [ $written_ticks -lt "$2" ]; do
        sleep 0.05
        written_ticks=$((written_ticks + 1))
    done
}
