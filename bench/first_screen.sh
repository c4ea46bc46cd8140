#!/bin/sh
# SPDX-License-Identifier: MIT
# The first screen, yomitoria headless against lv in a pseudo-terminal, on
# files of 1 KB, 100 KB, 1 MB and 4 MB in Shift-JIS and in UTF-8, cut at
# line ends from the corpus of bench/make_corpus.sh; the timing itself is
# bench/first_screen.py (pyte reads lv's screen). Installs python3-pyte,
# lv and what the corpus needs when they are missing.
# Usage: bench/first_screen.sh BUILD_DIR [ROUNDS]   e.g. bench/first_screen.sh build 21
set -eu
build=$(cd "${1:?usage: first_screen.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-21}
here=$(cd "$(dirname "$0")" && pwd)
# Debian's own Python, which python3-pyte installs into (a python3 earlier
# on PATH may be another one).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
. "$here/common.sh"
install_missing first_screen python3-pyte lv kanjidic manpages-ja
[ -x "$build/yomitoria" ] || { echo "first_screen: no $build/yomitoria" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/make_corpus.sh" "$work/corpus" >/dev/null
mkdir "$work/sizes"
for size in 1024:1K 102400:100K 1048576:1M 4194304:4M; do
    bytes=${size%%:*} name=${size#*:}
    # The first BYTES bytes, cut back to the last line end within them.
    head -c "$bytes" "$work/corpus/CORPUS4M.TXT" | sed '$d' >"$work/sizes/SJIS$name.TXT"
    iconv -f CP932 -t UTF-8 "$work/sizes/SJIS$name.TXT" >"$work/sizes/UTF8$name.TXT"
done
export LC_ALL=C.UTF-8 LANG=C.UTF-8
"$python" "$here/first_screen.py" "$build/yomitoria" "$build/data" "$work/sizes" "$rounds"
