#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every end-to-end case of tests/e2e against the web build under node,
# with the native build's runner and data files, as CTest runs them against
# the native binary; prints each failure with the runner's report, then how
# many passed. Exit status 0 only when all pass.
#   tests/web/run_e2e_node.sh NATIVE_BUILD WEB_BUILD [CASE...]
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:?native build folder}
web=${2:?web build folder}
shift 2
runner="$native/tests/e2e/yt_e2e_runner"
program="$web/yomitoria"
for needed in "$runner" "$program"; do
  [ -x "$needed" ] || { echo "run_e2e_node: $needed is missing (./setup web builds it)" >&2; exit 2; }
done
if [ $# -gt 0 ]; then
  cases=("$@")
else
  cases=()
  for dir in "$top"/tests/e2e/*/; do cases+=("$(basename "$dir")"); done
fi
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 8 ] && jobs=8
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
# One case: its report kept only when it fails.
run_case() {
  if "$runner" "$program" "$top/tests/e2e/$1" "$native/data" >"$reports/$1" 2>&1; then
    rm -f "$reports/$1"
  fi
}
export -f run_case
export runner program top native reports
printf '%s\n' "${cases[@]}" | xargs -P "$jobs" -I{} bash -c 'run_case {}'
failed=0
for name in "${cases[@]}"; do
  if [ -f "$reports/$name" ]; then
    failed=$((failed + 1))
    echo "== FAILED e2e_$name"
    cat "$reports/$name"
  fi
done
echo "run_e2e_node: $(( ${#cases[@]} - failed )) of ${#cases[@]} end-to-end cases pass under node"
[ "$failed" -eq 0 ]
