#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the two Shift-JIS files the side-by-side timings read, from text
# that Debian ships: the readings of kanjidic (EUC-JP) and the sources of
# the Japanese manual pages of manpages-ja (UTF-8), both turned into CP932
# with iconv. Everything is taken in a fixed order (byte-wise sorted names),
# so the same packages give the same bytes; the checksums are printed.
#   CORPUS4M.TXT  the first 4 MB of that text, cut at a line end: more rows
#                 than the viewer's 51200-row store holds
#   ROWS50K.TXT   its first 50000 lines that fit one 80-cell row (at most
#                 78 bytes, no tab), so the viewer lays it out in exactly
#                 50000 rows, within the store
# Usage: bench/make_corpus.sh [OUTPUT_DIR]   (default: $TMPDIR/yt-corpus)
set -eu
export LC_ALL=C
out=${1:-${TMPDIR:-/tmp}/yt-corpus}
kanjidic=/usr/share/edict/kanjidic
manpages=/usr/share/man/ja
big_bytes=4194304
rows=50000

[ -r "$kanjidic" ] || { echo "make_corpus: $kanjidic is missing (Debian package kanjidic)" >&2; exit 2; }
[ -d "$manpages" ] || { echo "make_corpus: $manpages is missing (Debian package manpages-ja)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The text as one stream: LF line ends only, and no byte the DOS text stream
# treats specially (CR, 1Ah ends a file) nor NUL. iconv -c drops the few
# characters CP932 has no code for (JIS X 0212 readings of kanjidic).
{
    iconv -c -f EUC-JP -t CP932 "$kanjidic"
    find "$manpages" -type f -name '*.gz' | sort | while read -r page; do
        gzip -dc "$page" | iconv -c -f UTF-8 -t CP932
    done
} | tr -d '\015\032\000' >"$work/all.txt"

# 4 MB, ending at the last whole line within it.
head -c "$big_bytes" "$work/all.txt" >"$work/big.txt"
head -n "$(wc -l <"$work/big.txt")" "$work/big.txt" >"$out/CORPUS4M.TXT"

# One row a line: byte length 0 to 78 and no tab.
awk -v want="$rows" 'length($0) <= 78 && index($0, "\t") == 0 { print; if (++n == want) exit }' \
    "$work/all.txt" >"$out/ROWS50K.TXT"
got=$(wc -l <"$out/ROWS50K.TXT")
[ "$got" -eq "$rows" ] || { echo "make_corpus: only $got short lines in the source text" >&2; exit 1; }

cd "$out"
for f in CORPUS4M.TXT ROWS50K.TXT; do
    printf '%s  %s bytes  %s lines\n' "$(sha256sum "$f")" "$(wc -c <"$f")" "$(wc -l <"$f")"
done
printf 'from kanjidic %s, manpages-ja %s\n' \
    "$(dpkg-query -W -f '${Version}' kanjidic 2>/dev/null || echo '?')" \
    "$(dpkg-query -W -f '${Version}' manpages-ja 2>/dev/null || echo '?')"
