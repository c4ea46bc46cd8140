#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that given flags reach every compile and every link of a build
# tree: each word of COMPILE_FLAGS is on every compile command CMake wrote
# (compile_commands.json), each word of LINK_FLAGS on every link of a
# program or shared library (the link.txt of each target). It is how a
# packager sees that dpkg-buildflags' CPPFLAGS, CXXFLAGS and LDFLAGS are used.
# Usage: buildflags_check.sh BUILD_DIR "COMPILE_FLAGS" "LINK_FLAGS"
set -euo pipefail
build=$1
read -r -a compile_flags <<<"$2"
read -r -a link_flags <<<"$3"
fail=0
count=0
while IFS= read -r command; do
  count=$((count + 1))
  for flag in "${compile_flags[@]}"; do
    case " $command " in
      *" $flag "*) ;;
      *) echo "buildflags_check: $flag is not on: ${command:0:200}" >&2; fail=1 ;;
    esac
  done
done < <(sed -n 's/^ *"command": "\(.*\)",$/\1/p' "$build/compile_commands.json")
[ "$count" -gt 0 ] || { echo "buildflags_check: no compile commands in $build" >&2; exit 1; }
links=0
while IFS= read -r file; do
  grep -q -- " -o " "$file" || continue   # an archive (ar), not a link
  links=$((links + 1))
  for flag in "${link_flags[@]}"; do
    grep -qF -- " $flag " "$file" || { echo "buildflags_check: $flag is not on the link in $file" >&2; fail=1; }
  done
done < <(find "$build" -name link.txt)
[ "$links" -gt 0 ] || { echo "buildflags_check: no links in $build" >&2; exit 1; }
[ $fail -eq 0 ] || exit 1
echo "buildflags_check: the flags are on all $count compiles and $links links"
