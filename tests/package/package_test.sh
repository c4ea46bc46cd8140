#!/usr/bin/env bash
# Builds the Debian package from the build tree, checks what it holds and
# what it depends on, installs it with dpkg into a fresh directory tree and
# runs the installed program headless on the installed sample: it must find
# its data files beside itself and leave with status 0 after a scripted quit.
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

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$root/usr/share/man/man1/yomitoria.1" 2>&1 >/dev/null
           LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$root/usr/share/man/man1/yomitoria-printout.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual pages warn: $warnings"
echo "package_test: ok ($(basename "$deb"))"
