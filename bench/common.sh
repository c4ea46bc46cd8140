# SPDX-License-Identifier: MIT
# Sourced by the benchmark scripts: what several of them do alike.
# install_missing WHO PACKAGE...: installs the Debian packages named that
#   are missing, as ./setup does (WHO is the script's name for its line).
# stats FILE: the median and the minimum of the numbers in FILE, one a line.

install_missing() {
    who=$1
    shift
    missing=""
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing="$missing $package"
    done
    [ -n "$missing" ] || return 0
    echo "$who: installing$missing"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
}

stats() {
    sort -n "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f %.1f\n", m, v[1] }'
}
