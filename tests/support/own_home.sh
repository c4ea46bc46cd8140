#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command with a home folder and a settings folder of its own: HOME
# and XDG_CONFIG_HOME point into a fresh temporary folder, removed when the
# command ends. Every test that may start the viewer goes through it, so
# that tests running side by side never share a settings file and none
# reads or writes the developer's own.
# Usage: own_home.sh COMMAND [ARGUMENT ...]
home=$(mktemp -d "${TMPDIR:-/tmp}/yt-home-XXXXXX") || exit 1
HOME=$home XDG_CONFIG_HOME=$home/.config "$@"
status=$?
rm -rf "$home"
exit $status
