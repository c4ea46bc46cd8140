#!/bin/sh
# SPDX-License-Identifier: MIT
# One fuzz campaign: run_fuzz.sh BINARY SEED_CORPUS WORK_DIR SECONDS [libFuzzer flags...]
# New inputs go to WORK_DIR/corpus (the repository's seed corpus is only
# read), a finding to WORK_DIR as crash-*/leak-*/timeout-*, and the last
# lines of the log (executions per second, corpus size) are printed.
# Exit status: libFuzzer's (0 without a finding).
set -u
binary=$1 seed=$2 work=$3 seconds=$4
shift 4
mkdir -p "$work/corpus"
log="$work/fuzz.log"
"$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/" "$@" "$work/corpus" "$seed" >"$log" 2>&1
status=$?
name=$(basename "$binary")
if [ $status -ne 0 ]; then
  echo "$name: FINDING (status $status), log $log"
  grep -E 'ERROR|SUMMARY|Test unit written|yt fuzz:|runtime error' "$log" | head -20
  exit $status
fi
stats=$(grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$log" | tr '\n' ' ')
units=$(ls "$work/corpus" "$seed" 2>/dev/null | grep -vc ':$' || true)
echo "$name: ${seconds}s without a finding; $stats; corpus files (seed + new): $units"
exit 0
