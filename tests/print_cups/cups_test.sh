#!/bin/sh
# SPDX-License-Identifier: MIT
# Printing to CUPS with a CUPS daemon of the test's own: Debian's cupsd in
# the foreground, with its own configuration folder, socket, spool and
# logs in the test's folder, never the system's service. Its two raw
# queues print to a backend of the test's own (in the daemon's own
# ServerBin; the rest of ServerBin is linked to the system's), which writes
# each job it receives to a file. Checked: a job's PDF (its page count, the
# queue's paper, ink where the document's text is), the default destination,
# a raw job's bytes against the port file's, a destination that does not
# exist (the printer error shown as for a full disk, nothing sent), a job
# stopped by SIGTERM (nothing sent), the notices, the desktop's default,
# and that a run printing to a file loads nothing of CUPS.
# Usage: cups_test.sh YOMITORIA DATA_DIR
set -eu
yomitoria=$1
data_dir=$2
[ -x /usr/sbin/cupsd ] || { echo "cupsd is not installed (Debian: cups-daemon)"; exit 1; }
command -v gs >/dev/null || { echo "gs is not installed (Debian: ghostscript)"; exit 1; }
dir=$(mktemp -d)
cupsd_pid=
cleanup() {
    if [ -n "$cupsd_pid" ]; then kill "$cupsd_pid" 2>/dev/null || true; wait "$cupsd_pid" 2>/dev/null || true; fi
    [ -n "${KEEP:-}" ] || rm -rf "$dir"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    if [ -f "$dir/cups/log/error_log" ]; then tail -20 "$dir/cups/log/error_log" >&2; fi
    exit 1
}

# --- the daemon ---------------------------------------------------------
cups=$dir/cups
mkdir -p "$cups/conf/ppd" "$cups/bin/backend" "$cups/spool/tmp" "$cups/cache" "$cups/state" "$cups/log" "$dir/out"
for part in /usr/lib/cups/*; do [ "${part##*/}" = backend ] || ln -s "$part" "$cups/bin/"; done
cat > "$cups/bin/backend/capture" <<'BACKEND'
#!/bin/sh
# Device discovery without arguments; else job-id user title copies options [file].
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "the test capture"'; exit 0; }
out=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then cat "$6" > "$out/part"; else cat > "$out/part"; fi
mv "$out/part" "$out/job-$1"
BACKEND
# Mode 700: a daemon started as root runs it as root, so it may write here.
chmod 700 "$cups/bin/backend/capture"
cat > "$cups/conf/cupsd.conf" <<CONF
Listen $cups/socket
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat > "$cups/conf/cups-files.conf" <<CONF
ServerRoot $cups/conf
ServerBin $cups/bin
DataDir /usr/share/cups
RequestRoot $cups/spool
TempDir $cups/spool/tmp
CacheDir $cups/cache
StateDir $cups/state
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
Printcap $cups/state/printcap
FileDevice No
CONF
queue() {  # queue NAME MEDIA [Default]
    cat <<CONF
<${3-}Printer $1>
Info test queue $1
DeviceURI capture:$dir/out/$1
State Idle
Accepting Yes
Shared No
JobSheets none none
Option media $2
</${3-}Printer>
CONF
    mkdir -p "$dir/out/$1"
}
{ queue letterq na_letter_8.5x11in; queue a4q iso_a4_210x297mm Default; } > "$cups/conf/printers.conf"
/usr/sbin/cupsd -f -c "$cups/conf/cupsd.conf" -s "$cups/conf/cups-files.conf" > "$cups/log/cupsd.out" 2>&1 &
cupsd_pid=$!
tries=0
until [ -S "$cups/socket" ]; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || fail "cupsd did not start: $(cat "$cups/log/cupsd.out")"
    kill -0 "$cupsd_pid" 2>/dev/null || fail "cupsd ended: $(cat "$cups/log/cupsd.out")"
    sleep 0.1
done
export CUPS_SERVER="$cups/socket"
# The viewer's settings folder is the test's own.
mkdir "$dir/home"
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config"

# --- runs of the viewer -------------------------------------------------
# A document of 45 rows (two pages on the 9-pin: 40 and 5), the first
# row's text in columns 0 to 17.
mkdir "$dir/doc"
{ printf 'Some text to print\r\n'; i=1; while [ $i -lt 45 ]; do printf '\r\n'; i=$((i + 1)); done; } > "$dir/doc/DOC.TXT"
printf 'EPSON9PIN\r\nLPT1\r\n' > "$dir/doc/YT3.CFG"
printf 'key p\nkey Enter\nsnapshot %s/shot.png\nkey Space\nkey q\nkey Enter\n' "$dir" > "$dir/print.script"

run() {  # run ENVIRONMENT...: prints the document once; status in $status, stderr in $dir/err
    status=0
    (cd "$dir/doc" && env YT_VIDEO=headless YT_SCRIPT="$dir/print.script" YT_DATA_DIR="$data_dir" "$@" \
        "$yomitoria" DOC.TXT > "$dir/stdout" 2> "$dir/err") || status=$?
}
wait_for_job() {  # wait_for_job QUEUE: the file of the one job it received
    tries=0
    queue_folder=$dir/out/$1
    while :; do
        set -- "$queue_folder"/job-*
        [ -f "$1" ] && { echo "$1"; return; }
        tries=$((tries + 1))
        [ $tries -lt 100 ] || fail "no job reached the queue"
        sleep 0.1
    done
}
pages() { grep -ac '/Type /Page\b' "$1"; }
# The ink of a PDF's first page, rasterised at 72 dpi: "left top right
# bottom" in points from the sheet's top left corner.
ink_box() {
    gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pbmraw -r72 -dFirstPage=1 -dLastPage=1 \
        -sOutputFile="$dir/page.pbm" "$1" || fail "gs cannot read $1"
    python3 - "$dir/page.pbm" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
fields, at = [], 0
while len(fields) < 3:
    while data[at:at + 1].isspace(): at += 1
    if data[at:at + 1] == b"#":
        at = data.index(b"\n", at)
        continue
    end = at
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[at:end]); at = end
at += 1
width, height = int(fields[1]), int(fields[2])
row = (width + 7) // 8
box = None
for y in range(height):
    line = data[at + y * row: at + (y + 1) * row]
    for x in range(width):
        if line[x // 8] & (0x80 >> (x % 8)):
            box = [x, y, x, y] if box is None else [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
print("none" if box is None else "%d %d %d %d" % tuple(box))
PY
}
within() {  # within "L T R B" L0 T0 R0 B0 L1 T1: the box lies in L0..R0 x T0..B0 and reaches L1, R1
    set -- $1 "$2" "$3" "$4" "$5" "$6" "$7"
    [ "$1" -ge "$5" ] && [ "$2" -ge "$6" ] && [ "$3" -le "$7" ] && [ "$4" -le "$8" ] && [ "$1" -le "$9" ] && [ "$3" -ge "${10}" ]
}

# 1. A named destination: the PDF has the job's two pages on the queue's
# US Letter, and the first row's ink where the row is: 0.4 inch (28.8 pt)
# of margin, 18 columns of 6.4 pt, the row's 16 dots at 1/72 inch.
run YT_LPT1=cups:letterq
[ $status -eq 0 ] || fail "cups:letterq: status $status: $(cat "$dir/err")"
job=$(wait_for_job letterq)
[ "$(head -c 5 "$job")" = "%PDF-" ] || fail "cups:letterq: not a PDF"
[ "$(pages "$job")" = 2 ] || fail "cups:letterq: $(pages "$job") pages, not 2"
grep -aqF '/MediaBox [ 0 0 612 792 ]' "$job" || fail "cups:letterq: not US Letter"
box=$(ink_box "$job")
# shellcheck disable=SC2086
within "$box" 28 0 145 17 35 135 || fail "cups:letterq: the ink is at $box, not over the first row"
grep -qE '^yomitoria: LPT1: 2 pages sent to letterq \(job [0-9]+\)$' "$dir/err" ||
    fail "cups:letterq: the notice: $(cat "$dir/err")"
rm -f "$job"

# 2. The default destination, on A4: the same page in the middle of the
# sheet, (595.28 - 612) / 2 pt to the side and (841.89 - 792) / 2 pt down.
run YT_LPT1=cups:
job=$(wait_for_job a4q)
grep -aqF '/MediaBox [ 0 0 595.275591 841.889764 ]' "$job" || fail "cups:: not A4"
[ "$(pages "$job")" = 2 ] || fail "cups:: $(pages "$job") pages, not 2"
box=$(ink_box "$job")
within "$box" 19 24 137 42 27 126 || fail "cups:: the ink is at $box, not over the first row on A4"
grep -qE '^yomitoria: LPT1: 2 pages sent to a4q \(job [0-9]+\)$' "$dir/err" || fail "cups:: $(cat "$dir/err")"
rm -f "$job"

# 3. Raw: the queue receives the bytes the port file receives. A file run
# loads nothing of CUPS; the notice names the file and the viewer.
run YT_LPT1="$dir/port.prn" LD_DEBUG=files
grep -q 'yomitoria-cups\|libcups' "$dir/err" && fail "a run printing to a file loaded CUPS"
grep -qxF "yomitoria: LPT1: 2 pages appended to $dir/port.prn (yomitoria-printout $dir/port.prn shows them)" \
    "$dir/err" || fail "the file's notice: $(grep -v '^ *[0-9]*:' "$dir/err")"
run YT_LPT1='cups:letterq?raw' LD_DEBUG=files
grep -q 'yomitoria-cups' "$dir/err" || fail "a run printing to CUPS did not load its module"
rm -f "$(wait_for_job letterq)"
run YT_LPT1='cups:letterq?raw'
job=$(wait_for_job letterq)
cmp "$job" "$dir/port.prn" || fail "the raw job's bytes differ from the port file's"
grep -qE '^yomitoria: LPT1: 2 pages sent to letterq \(job [0-9]+\)$' "$dir/err" || fail "raw: $(cat "$dir/err")"
rm -f "$job"

# 4. A destination that does not exist: the progress box shows the
# printer error as for a full disk (/dev/full), standard error
# says why, and nothing reaches a queue.
run YT_LPT1=/dev/full
cp "$dir/shot.png" "$dir/full.png"
run YT_LPT1=cups:nosuch
[ $status -eq 0 ] || fail "cups:nosuch: status $status"
cmp -s "$dir/shot.png" "$dir/full.png" || fail "cups:nosuch: the screen is not the printer error's"
grep -q '^yomitoria: LPT1: cups:nosuch: CUPS has no destination nosuch.*; the print job failed and nothing of it was sent$' \
    "$dir/err" || fail "cups:nosuch: $(cat "$dir/err")"

# 5. A job stopped by SIGTERM: nothing is sent. A long document keeps the
# job going while the signal comes.
awk 'BEGIN { for (i = 0; i < 50000; i++) printf "%s\r\n", "Lines and lines of text to print, long enough to keep the job busy 0123" }' \
    > "$dir/doc/LONG.TXT"
printf 'key p\nsnapshot %s/started.png\nkey Enter\nwait 600000\n' "$dir" > "$dir/long.script"
(cd "$dir/doc" && exec env YT_VIDEO=headless YT_SCRIPT="$dir/long.script" YT_DATA_DIR="$data_dir" \
    YT_LPT1=cups:letterq "$yomitoria" LONG.TXT > "$dir/stdout" 2> "$dir/err") &
viewer=$!
tries=0
until [ -f "$dir/started.png" ]; do
    tries=$((tries + 1)); [ $tries -lt 300 ] || fail "the long run did not start"; sleep 0.05
done
sleep 0.3
kill -TERM "$viewer"
status=0; wait "$viewer" 2>/dev/null || status=$?
[ $status -eq 143 ] || fail "stopped: status $status: $(cat "$dir/err")"
grep -qxF 'yomitoria: LPT1: the print job was stopped; nothing of it was sent to cups:letterq' "$dir/err" ||
    fail "stopped: $(cat "$dir/err")"
sleep 0.5
set -- "$dir/out/letterq"/job-* "$dir/out/a4q"/job-*
for f; do [ -e "$f" ] && fail "a job reached a queue after a failed or stopped one: $f"; done

# 6. The desktop's opener asks for CUPS's default destination on LPT1: a
# job goes there while CUPS has one, and to LPT1.PRN when it has none (a
# server that cannot be reached here).
run YT_LPT1_DEFAULT=cups
job=$(wait_for_job a4q)
grep -qE '^yomitoria: LPT1: 2 pages sent to a4q \(job [0-9]+\)$' "$dir/err" || fail "desktop: $(cat "$dir/err")"
rm -f "$job"
run YT_LPT1_DEFAULT=cups CUPS_SERVER="$dir/no-such-socket"
[ -s "$dir/doc/LPT1.PRN" ] || fail "desktop without CUPS: nothing in LPT1.PRN: $(cat "$dir/err")"
grep -qxF 'yomitoria: LPT1: 2 pages appended to LPT1.PRN (yomitoria-printout LPT1.PRN shows them)' "$dir/err" ||
    fail "desktop without CUPS: $(cat "$dir/err")"
echo ok
