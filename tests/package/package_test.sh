#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from the build tree, checks what it holds and
# what it depends on, installs it with dpkg into a fresh directory tree and
# runs the installed program headless on the installed sample: it must find
# its data files beside itself and leave with status 0 after a scripted quit.
# Every path the desktop entry and the manual pages name must exist in that
# tree, and the desktop entry's command must open a file as a file manager
# would (from another directory, given the file's full path), by the
# installed program's path even when PATH has no yomitoria, and a file named
# --help is shown as the file it is.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "package_test: $*" >&2; exit 1; }

# Made under a umask that keeps everything private: the package's
# directories must still be rwxr-xr-x.
(umask 077 && cd "$build" && cpack -G DEB -B "$work/out" >/dev/null) || fail "cpack failed"
deb=$(ls "$work"/out/yomitoria_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package was made"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/yomitoria ./usr/bin/yomitoria-printout \
         ./usr/share/yomitoria/YT31.FNT ./usr/share/yomitoria/YT32.FNT ./usr/share/yomitoria/YT3.DIC \
         ./usr/share/man/man1/yomitoria.1.gz ./usr/share/man/man1/yomitoria-printout.1.gz \
         ./usr/share/applications/yomitoria.desktop ./usr/share/icons/hicolor/scalable/apps/yomitoria.svg \
         ./usr/libexec/yomitoria/yomitoria-open ./usr/share/doc/yomitoria/SAMPLE.TXT \
         ./usr/share/doc/yomitoria/copyright ./usr/share/doc/yomitoria/changelog.gz \
         ./usr/share/doc/yomitoria/README.data; do
  grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
modes=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" {print $1, $6}')
[ -z "$modes" ] || fail "directories that are not rwxr-xr-x: $modes"
depends=$(dpkg-deb -f "$deb" Depends)
# The SDL2 it opens at run time, with the version its bound functions need
# when this machine has the library's symbols file.
if [ -n "$(dpkg-query --control-path libsdl2-2.0-0 symbols 2>/dev/null || true)" ]; then
  grep -qE 'libsdl2-2\.0-0 \(>= 2\.[0-9.]+\)' <<<"$depends" || fail "Depends names no SDL2 version: $depends"
fi
for d in libsdl2-2.0-0 libpng16-16 libcairo2; do
  grep -q "$d" <<<"$depends" || fail "Depends does not name $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "3.0.0" ] || fail "wrong version"

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --log=/dev/null --force-depends --force-not-root -i "$deb" >/dev/null \
  || fail "dpkg -i failed"

version=$("$root/usr/bin/yomitoria" --version)
[ "$version" = "yomitoria 3.0.0" ] || fail "--version says: $version"

docs="$root/usr/share/doc/yomitoria"
printf 'snapshot %s/first.png\nkey q\nkey Enter\n' "$work" > "$work/quit.script"
status=0
(cd "$docs" && env -u YT_DATA_DIR YT_VIDEO=headless YT_SCRIPT="$work/quit.script" \
   "$root/usr/bin/yomitoria" SAMPLE.TXT > "$work/stdout") || status=$?
[ $status -eq 0 ] || fail "the installed program ended with status $status: $(cat "$work/stdout")"
grep -q "Yomitoria (tm) 3.0" "$work/stdout" || fail "no closing box"
[ -s "$work/first.png" ] || fail "no snapshot of the first screen"

# A start loads no uchardet (nor, where the program holds its own, the C++
# runtime); uchardet is opened, by the name of the library the package
# depends on, only for a text whose own evidence is even ("PC用" in EUC-JP).
loaded() {
  (cd "$work" && env -u YT_DATA_DIR LD_DEBUG=files YT_VIDEO=headless YT_SCRIPT="$work/quit.script" \
     "$root/usr/bin/yomitoria" "$1" 2>&1 >/dev/null | sed -n 's/.*calling init: //p' | tr '\n' ' ')
}
cp "$docs/SAMPLE.TXT" "$work/SAMPLE.TXT"
printf 'PC\315\321\n' > "$work/EVEN.TXT"
sample_loads=$(loaded SAMPLE.TXT)
case $sample_loads in *uchardet*) fail "showing the sample loads $sample_loads" ;; esac
if grep -qx 'YT_STATIC_RUNTIME_LINKED:INTERNAL=ON' "$build/CMakeCache.txt"; then
  case $sample_loads in *libstdc++*) fail "showing the sample loads $sample_loads" ;; esac
fi
uchardet_package=$(sed -n 's/^YT_UCHARDET_PACKAGE:[A-Z]*=//p' "$build/CMakeCache.txt")
if [ -n "$uchardet_package" ]; then
  grep -q "$uchardet_package" <<<"$depends" || fail "Depends does not name $uchardet_package: $depends"
  case $(loaded EVEN.TXT) in *libuchardet*) ;; *) fail "a text of even evidence did not open uchardet" ;; esac
fi

# What the desktop entry names: its command and its icon.
desktop="$root/usr/share/applications/yomitoria.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
opener=${exec_line%% *}
[ "$exec_line" = "$opener %f" ] || fail "the desktop entry's Exec is not 'COMMAND %f': $exec_line"
case $opener in /*) ;; *) fail "the desktop entry's command is not a full path: $opener" ;; esac
[ -x "$root$opener" ] || fail "the desktop entry runs $opener, which the package does not install"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon '$icon' in the package"

# Every absolute path the manual pages name (a data directory, ...).
paths=$(zcat "$root/usr/share/man/man1/yomitoria.1.gz" "$root/usr/share/man/man1/yomitoria-printout.1.gz" |
        grep -oE '/(usr|etc|var|opt)/[A-Za-z0-9_./-]*[A-Za-z0-9_]' | sort -u || true)
[ -n "$paths" ] || fail "the manual pages name no installed path (the data directory)"
for p in $paths; do
  [ -e "$root$p" ] || fail "the manual pages name $p, which the package does not install"
done

# The desktop entry's command on the sample, run from elsewhere as a file
# manager runs it: the file's folder is the viewer's current directory. The package's
# programs are under /usr; run from the tree it was unpacked into, the
# opener finds the program there only by the path written into it, which
# is checked here and pointed at that tree.
grep -qxF "program='/usr/bin/yomitoria'" "$root$opener" || fail "the opener does not run /usr/bin/yomitoria"
sed "s|^program='/usr/bin/yomitoria'\$|program='$root/usr/bin/yomitoria'|" "$root$opener" > "$work/opener"
chmod +x "$work/opener"
cp "$docs/SAMPLE.TXT" "$work/--help"
open_file() {  # open_file FILE: the opener on FILE, without yomitoria on PATH
  printf 'cells %s/open.cells\nkey q\nkey Enter\n' "$work" > "$work/open.script"
  status=0
  (cd / && env -u YT_DATA_DIR PATH=/usr/bin:/bin YT_VIDEO=headless YT_SCRIPT="$work/open.script" \
     "$work/opener" "$1" > "$work/open.stdout") || status=$?
  [ $status -eq 0 ] || fail "the desktop entry's command on $1 ended with status $status: $(cat "$work/open.stdout")"
  grep -q "Yomitoria (tm) 3.0" "$work/open.stdout" || fail "the desktop entry's command on $1 showed no document"
}
open_file "$docs/SAMPLE.TXT"
cp "$work/open.cells" "$work/sample.cells"
open_file "$work/--help"
cmp -s "$work/open.cells" "$work/sample.cells" || fail "a file named --help is not shown as the sample it holds"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$root/usr/share/man/man1/yomitoria.1.gz" 2>&1 >/dev/null
           LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$root/usr/share/man/man1/yomitoria-printout.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual pages warn: $warnings"
echo "package_test: ok ($(basename "$deb"))"
