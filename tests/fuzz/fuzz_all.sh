#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs every fuzz target side by side: fuzz_all.sh BINARY_DIR SEED_ROOT SECONDS name:max_len...
# FUZZ_SECONDS in the environment (or on make's command line) overrides
# SECONDS. Exit status 1 when any target had a finding.
set -u
dir=$1 seeds=$2 seconds=${FUZZ_SECONDS:-$3}
shift 3
here=$(dirname "$0")
pids=""
for entry in "$@"; do
  name=${entry%%:*} max_len=${entry#*:}
  sh "$here/run_fuzz.sh" "$dir/yt_fuzz_$name" "$seeds/$name" "$dir/campaign_$name" "$seconds" \
    -max_len="$max_len" >"$dir/campaign_$name.result" 2>&1 &
  pids="$pids $!"
done
status=0
for pid in $pids; do wait "$pid" || status=1; done
cat "$dir"/campaign_*.result
exit $status
