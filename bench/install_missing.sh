# SPDX-License-Identifier: MIT
# Sourced by the benchmark scripts: installs the Debian packages they name
# that are missing, as ./setup does for the builds and the tests.
# install_missing WHO PACKAGE...: WHO is the script's name for its line.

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
