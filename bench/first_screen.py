# SPDX-License-Identifier: MIT
# Times the first screen, yomitoria against lv, alternating, on files of
# several sizes in Shift-JIS and UTF-8 (made by bench/first_screen.sh).
#   yomitoria: headless, from its start to the script's `mark`, which the
#   program reaches at its first keyboard poll, once its first screen is
#   drawn. The mark's path is a FIFO: the harness waits in its open for
#   reading, which returns the moment the program opens it for writing.
#   lv: in an 80 x 25 pseudo-terminal, its output read through pyte (a
#   terminal emulator library) until the emulated screen equals lv's settled
#   first screen (taken once beforehand, after 300 ms of quiet).
# Also the peak resident memory of each (VmHWM: the virtual PC's expanded
# memory is ordinary host memory, so it is counted there), ours once the
# whole document is laid out.
# Usage: python3 bench/first_screen.py YOMITORIA DATA_DIR CORPUS_DIR ROUNDS
import fcntl
import os
import select
import statistics
import struct
import sys
import tempfile
import termios
import time

import pyte

COLUMNS, LINES = 80, 25


def peak_kb(pid):
    """VmHWM of a running process: its peak resident memory since its exec."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def run_lv(args, until=None, quiet_s=0.3):
    """Starts lv in a pty; returns (seconds to `until` or to quiet, screen, peak KB)."""
    screen = pyte.Screen(COLUMNS, LINES)
    stream = pyte.ByteStream(screen)
    master, slave = os.openpty()
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", LINES, COLUMNS, 0, 0))
    env = dict(os.environ, TERM="xterm", LINES=str(LINES), COLUMNS=str(COLUMNS))
    start = time.perf_counter()
    # A session of its own whose controlling terminal is the pty (opened by
    # name after setsid), spawned without a fork of this interpreter.
    pid = os.posix_spawnp(args[0], args, env, setsid=True,
                          file_actions=[(os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
                                        (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)])
    os.close(slave)
    seen = None
    last = time.perf_counter()
    while True:
        ready, _, _ = select.select([master], [], [], quiet_s if until is None else 5.0)
        if not ready:
            if until is None:
                seen = last - start
                break
            raise SystemExit("first_screen: lv never showed its first screen: %r" % (args,))
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        stream.feed(data)
        last = time.perf_counter()
        if until is not None and screen.display == until:
            seen = last - start
            break
    kb = peak_kb(pid)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    os.close(master)
    return seen, list(screen.display), kb


def run_to_mark(binary, data_dir, document, work, script_before_mark, script_after_mark, at_mark):
    """Runs ours headless with a script whose `mark` is a FIFO; at_mark(pid,
    start) is called the moment the program opens it, and its answer returned."""
    fifo = os.path.join(work, "mark")
    if os.path.exists(fifo):
        os.unlink(fifo)
    os.mkfifo(fifo)
    script = os.path.join(work, "mark.script")
    with open(script, "w") as f:
        f.write("%smark %s\n%s" % (script_before_mark, fifo, script_after_mark))
    env = dict(os.environ, YT_VIDEO="headless", YT_SCRIPT=script, YT_DATA_DIR=data_dir,
               YT_LPT1=os.path.join(work, "LPT1.PRN"))
    devnull = os.open(os.devnull, os.O_RDWR)
    start = time.perf_counter()
    pid = os.posix_spawn(binary, [binary, document], env,
                         file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 0), (os.POSIX_SPAWN_DUP2, devnull, 1),
                                       (os.POSIX_SPAWN_DUP2, devnull, 2)])
    reader = os.open(fifo, os.O_RDONLY)
    answer = at_mark(pid, start)
    os.close(reader)
    os.waitpid(pid, 0)
    os.close(devnull)
    return answer


def run_ours(binary, data_dir, document, work):
    """Seconds from the start to the mark of the first screen."""
    return run_to_mark(binary, data_dir, document, work, "", "", lambda pid, start: time.perf_counter() - start)


def memory_ours(binary, data_dir, document, work):
    """Peak memory in KB once the whole document is laid out: a key makes the
    layout run to its end, and the mark after it comes at the next poll; the
    wait after the mark keeps the run alive while its memory is read."""
    return run_to_mark(binary, data_dir, document, work, "key Down\n", "wait 200000\n",
                       lambda pid, start: peak_kb(pid))


def main():
    binary, data_dir, corpus, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    names = sorted(n for n in os.listdir(corpus) if n.endswith(".TXT"))
    work = tempfile.mkdtemp()
    rows = []
    for name in names:
        document = os.path.join(corpus, name)
        lv = ["lv", "-Iu8" if "UTF8" in name else "-Is", "-Ou8", document]
        _, settled, lv_kb = run_lv(lv)
        ours, theirs = [], []
        for _ in range(rounds):
            ours.append(run_ours(binary, data_dir, document, work) * 1000)
            seen, _, kb = run_lv(lv, until=settled)
            theirs.append(seen * 1000)
            lv_kb = max(lv_kb, kb)
        our_kb = memory_ours(binary, data_dir, document, work)
        rows.append((name, statistics.median(ours), min(ours), statistics.median(theirs), min(theirs),
                     our_kb, lv_kb))
    print("| file | yomitoria median | min | lv median | min | ratio (medians) | ratio (minimums) "
          "| yomitoria peak memory | lv peak memory |")
    print("|---|---|---|---|---|---|---|---|---|")
    for name, om, omin, lm, lmin, okb, lkb in rows:
        print("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.1f MB | %.1f MB |"
              % (name, om, omin, lm, lmin, om / lm, omin / lmin, okb / 1024, lkb / 1024))


if __name__ == "__main__":
    main()
