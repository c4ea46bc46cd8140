#!/bin/sh
# SPDX-License-Identifier: MIT
# The printout viewer's paper from its command line and from the locale:
# --paper letter and --paper a4 give PDF sheets of that size; without it
# the locale's LC_PAPER decides (A4 in the C locale and where the locale is
# not installed, US Letter in en_US, built with localedef into the test's
# own LOCPATH when the locale sources are there); an unknown paper is
# refused with status 2; --version names the version.
# Usage: printout_paper_test.sh PRINTOUT VERSION
set -eu
printout=$1
version=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# One 9-pin dot and the reset after the job.
printf '\033*\006\001\000\200\033@' > "$dir/job.prn"
letter='/MediaBox [ 0 0 612 792 ]'
a4='/MediaBox [ 0 0 595.275591 841.889764 ]'

sheet() {  # sheet WANT "ENVIRONMENT" [OPTIONS...]: the PDF's sheet size is WANT
    want=$1 environment=$2; shift 2
    rm -f "$dir/job.pdf"
    # shellcheck disable=SC2086
    env $environment "$printout" "$@" --no-png -o "$dir/job" "$dir/job.prn" > "$dir/out" 2>&1 ||
        fail "$environment $*: $(cat "$dir/out")"
    grep -aqF "$want" "$dir/job.pdf" ||
        fail "$environment $*: not $want: $(grep -ao '/MediaBox[^]]*]' "$dir/job.pdf" | head -1)"
}

sheet "$letter" "-u LC_ALL LC_PAPER=C" --paper letter
sheet "$a4" "LC_ALL=C" --paper a4
sheet "$letter" "LC_ALL=C" --paper=letter
sheet "$a4" "-u LC_ALL -u LANG LC_PAPER=C"
sheet "$a4" "-u LC_ALL -u LANG LC_PAPER=xx_XX.UTF-8"
if command -v localedef >/dev/null && [ -f /usr/share/i18n/locales/en_US ]; then
    mkdir "$dir/locales"
    localedef -i en_US -f UTF-8 "$dir/locales/en_US.UTF-8" 2>/dev/null || true
    [ -d "$dir/locales/en_US.UTF-8" ] || fail "localedef made no en_US.UTF-8"
    sheet "$letter" "-u LC_ALL LOCPATH=$dir/locales LANG=C LC_PAPER=en_US.UTF-8"
    sheet "$letter" "-u LC_ALL -u LC_PAPER LOCPATH=$dir/locales LANG=en_US.UTF-8"
    sheet "$a4" "-u LC_ALL LOCPATH=$dir/locales LANG=en_US.UTF-8 LC_PAPER=C"
    sheet "$a4" "LOCPATH=$dir/locales LC_ALL=en_US.UTF-8" --paper a4
else
    echo "no en_US locale source (Debian: locales): the US Letter locale is not tried"
fi

status=0
"$printout" --paper a5 "$dir/job.prn" > "$dir/out" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--paper a5 gave status $status"
grep -q 'not a4 or letter' "$dir/out" || fail "--paper a5: $(cat "$dir/out")"
[ "$("$printout" --version)" = "yomitoria-printout $version" ] || fail "--version: $("$printout" --version)"
echo ok
