#!/bin/sh
# SPDX-License-Identifier: MIT
# Side by side with the pagers people read Shift-JIS with today, in one run,
# on the two files of bench/make_corpus.sh. Times, with hyperfine:
#   yomitoria headless from its start to its first screen (an input script
#   of one snapshot and a quit) and to its last screen (End, a snapshot);
#   lv, nkf -w -x | less and iconv -f CP932 -t UTF-8 | less in an 80 x 25
#   tmux pane, to their first screen and to the end of the file (G), each
#   run ending when the pane shows a line of that screen;
#   the cost of that tmux measuring alone (a command that prints the first
#   screen's line at once), and cat and iconv alone, as floors;
#   and a document of three lines to its first screen with the default
#   expanded memory and with none (YT_EMS_KB=0): what expanded memory
#   costs a run that needs none of it.
# The commands alternate: every round runs each of them a few times, so a
# busy moment of the machine falls on all alike. Prints each median and
# minimum, and our ratios to each peer (below 1: we are there first).
# Usage: bench/compare_pagers.sh BUILD_DIR [ROUNDS] [RUNS_PER_ROUND]
#   e.g. bench/compare_pagers.sh build 5 3
# Everything it makes goes to a temporary directory, removed at the end.
set -eu

# --- One pager run inside tmux (called by hyperfine through this script). ---
# compare_pagers.sh --pager SOCKET first|end MARKER_FILE COMMAND
if [ "${1:-}" = "--pager" ]; then
    socket=$2 mode=$3 marker=$(cat "$4") command=$5
    session=run$$
    tmux -L "$socket" new-session -d -s "$session" -x 80 -y 25 "$command"
    [ "$mode" = end ] && tmux -L "$socket" send-keys -t "$session" G
    tries=0
    until tmux -L "$socket" capture-pane -p -t "$session" 2>/dev/null | grep -qF -- "$marker"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 20000 ]; then
            tmux -L "$socket" kill-session -t "$session" 2>/dev/null || true
            echo "compare_pagers: '$command' never showed: $marker" >&2
            exit 1
        fi
    done
    tmux -L "$socket" kill-session -t "$session" 2>/dev/null || true
    exit 0
fi

build=$(cd "${1:?usage: compare_pagers.sh BUILD_DIR [ROUNDS] [RUNS_PER_ROUND]}" && pwd)
rounds=${2:-5}
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
self="$here/$(basename "$0")"
for tool in hyperfine tmux lv nkf less iconv python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "compare_pagers: $tool is not installed" >&2; exit 77; }
done
[ -x "$build/yomitoria" ] || { echo "compare_pagers: no $build/yomitoria" >&2; exit 2; }

work=$(mktemp -d)
socket=yt-pagers-$$
export LC_ALL=C.UTF-8 LANG=C.UTF-8
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

"$here/make_corpus.sh" "$work" | tee "$work/corpus.txt"
cd "$work"

# The lines that tell a pane has reached a screen: the longest of the
# file's first (last) few lines with nothing a pager shows differently
# (tabs, control bytes), cut to 30 characters.
python3 - <<'EOF'
import unicodedata
def pick(lines):
    good = [l for l in lines if l and all(unicodedata.category(ch)[0] != "C" for ch in l)]
    return (max(good, key=len) if good else "")[:30]
for name in ("ROWS50K.TXT", "CORPUS4M.TXT"):
    lines = open(name, encoding="cp932").read().split("\n")[:-1]
    open(name + ".first", "w").write(pick(lines[:3]))
    open(name + ".end", "w").write(pick(lines[-4:]))
EOF

printf '\344\273\212\346\227\245\343\201\257\n\345\244\251\346\260\227\n\343\201\214\343\201\204\343\201\204\343\200\202\n' |
    iconv -f UTF-8 -t CP932 >THREE.TXT  # 今日は / 天気 / がいい。
# CORPUS4M is longer than the store, so its first screen carries the message
# window saying how many rows are shown; Esc closes it (the viewer ignores
# an Esc where there is none).
printf 'snapshot %s/first.png\nkey Esc\nkey q\nkey Enter\n' "$work" >first.script
printf 'key Esc\nkey End\nsnapshot %s/last.png\nkey q\nkey Enter\n' "$work" >last.script
tmux -L "$socket" -f /dev/null new-session -d -s keep -x 80 -y 25 "sleep 100000"

yt="env YT_VIDEO=headless YT_DATA_DIR=$build/data YT_ADAPTER=vga"
for round in $(seq "$rounds"); do
    for f in ROWS50K.TXT CORPUS4M.TXT; do
        pager="sh $self --pager $socket"
        hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$work/$f.$round.json" \
            -n "yomitoria first" "$yt YT_SCRIPT=$work/first.script $build/yomitoria $f" \
            -n "yomitoria last" "$yt YT_SCRIPT=$work/last.script $build/yomitoria $f" \
            -n "lv first" "$pager first $f.first 'lv -Is -Ou8 $f'" \
            -n "lv end" "$pager end $f.end 'lv -Is -Ou8 $f'" \
            -n "nkf|less first" "$pager first $f.first 'nkf -w -x $f | less'" \
            -n "nkf|less end" "$pager end $f.end 'nkf -w -x $f | less'" \
            -n "iconv|less first" "$pager first $f.first 'iconv -f CP932 -t UTF-8 $f | less'" \
            -n "iconv|less end" "$pager end $f.end 'iconv -f CP932 -t UTF-8 $f | less'" \
            -n "tmux floor" "$pager first $f.first 'cat $f.first; echo; exec sleep 100'" \
            -n "cat" "cat $f" \
            -n "iconv" "iconv -f CP932 -t UTF-8 $f" >/dev/null 2>>"$work/hyperfine.log" ||
            { cat "$work/hyperfine.log" >&2; exit 1; }
    done
    hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$work/THREE.TXT.$round.json" \
        -n "yomitoria first" "$yt YT_SCRIPT=$work/first.script $build/yomitoria THREE.TXT" \
        -n "yomitoria first, YT_EMS_KB=0" "$yt YT_EMS_KB=0 YT_SCRIPT=$work/first.script $build/yomitoria THREE.TXT" \
        >/dev/null 2>>"$work/hyperfine.log" || { cat "$work/hyperfine.log" >&2; exit 1; }
    echo "round $round of $rounds done" >&2
done

python3 - "$work" "$rounds" <<'EOF'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
def table(f):
    times = {}
    for r in range(1, rounds + 1):
        for res in json.load(open(f"{work}/{f}.{r}.json"))["results"]:
            times.setdefault(res["command"], []).extend(res["times"])
    med = {k: statistics.median(v) * 1000 for k, v in times.items()}
    low = {k: min(v) * 1000 for k, v in times.items()}
    width = max(len(k) for k in times)
    print(f"\n{f}: {len(next(iter(times.values())))} runs each, milliseconds")
    print(f"| {'command':<{width}} | {'median':>8} | {'min':>8} |")
    print(f"|{'-' * (width + 2)}|{'-' * 10}|{'-' * 10}|")
    for k in times:
        print(f"| {k:<{width}} | {med[k]:8.1f} | {low[k]:8.1f} |")
    return med
med = table("THREE.TXT")
print(f"\nTHREE.TXT: with expanded memory / without: "
      f"{med['yomitoria first'] / med['yomitoria first, YT_EMS_KB=0']:.2f}")
for f in ("ROWS50K.TXT", "CORPUS4M.TXT"):
    med = table(f)
    print(f"\n{f}: our ratios (median / median; below 1 we are first)")
    print(f"| {'ours':<16} | {'peer':<16} | {'ratio':>6} | {'ratio, tmux floor off':>21} |")
    print(f"|{'-' * 18}|{'-' * 18}|{'-' * 8}|{'-' * 23}|")
    floor = med["tmux floor"]
    for ours in ("yomitoria first", "yomitoria last"):
        for peer in ("lv first", "lv end", "nkf|less first", "nkf|less end",
                     "iconv|less first", "iconv|less end", "cat", "iconv"):
            plain = med[ours] / med[peer]
            if peer in ("cat", "iconv"):  # run without tmux: nothing to take off
                off = f"{plain:.2f}"
            else:
                net = med[peer] - floor
                off = f"{med[ours] / net:.2f}" if net >= 2 else "-"  # within the floor's noise
            print(f"| {ours:<16} | {peer:<16} | {plain:6.2f} | {off:>21} |")
EOF
