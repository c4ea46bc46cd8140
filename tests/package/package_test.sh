#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from the build tree, checks what it holds and
# what it depends on, installs it with dpkg into a fresh directory tree and
# runs the installed program headless on the installed sample: it must find
# its data files beside itself and leave with status 0 after a scripted quit.
# Every path the desktop entry and the manual pages name must exist in that
# tree, and the desktop entry's command must open a file as a file manager
# would (from another directory, given the file's full path).
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "package_test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null) || fail "cpack failed"
deb=$(ls "$work"/out/yomitoria_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package was made"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/yomitoria ./usr/bin/yomitoria-printout \
         ./usr/share/yomitoria/YT31.FNT ./usr/share/yomitoria/YT32.FNT ./usr/share/yomitoria/YT3.DIC \
         ./usr/share/man/man1/yomitoria.1 ./usr/share/man/man1/yomitoria-printout.1 \
         ./usr/share/applications/yomitoria.desktop ./usr/share/icons/hicolor/scalable/apps/yomitoria.svg \
         ./usr/libexec/yomitoria/yomitoria-open ./usr/share/doc/yomitoria/SAMPLE.TXT \
         ./usr/share/doc/yomitoria/licences/kanjidic.copyright; do
  grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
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
paths=$(cat "$root/usr/share/man/man1/yomitoria.1" "$root/usr/share/man/man1/yomitoria-printout.1" |
        grep -oE '/(usr|etc|var|opt)/[A-Za-z0-9_./-]*[A-Za-z0-9_]' | sort -u || true)
[ -n "$paths" ] || fail "the manual pages name no installed path (the data directory)"
for p in $paths; do
  [ -e "$root$p" ] || fail "the manual pages name $p, which the package does not install"
done

# The desktop entry's command on the sample, run from elsewhere as a file
# manager runs it: the viewer opens in the file's directory.
printf 'key q\nkey Enter\n' > "$work/open.script"
status=0
(cd "$work" && env -u YT_DATA_DIR PATH="$root/usr/bin:$PATH" YT_VIDEO=headless YT_SCRIPT="$work/open.script" \
   "$root$opener" "$docs/SAMPLE.TXT" > "$work/open.stdout") || status=$?
[ $status -eq 0 ] || fail "the desktop entry's command ended with status $status: $(cat "$work/open.stdout")"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$root/usr/share/man/man1/yomitoria.1" 2>&1 >/dev/null
           LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$root/usr/share/man/man1/yomitoria-printout.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual pages warn: $warnings"
echo "package_test: ok ($(basename "$deb"))"
