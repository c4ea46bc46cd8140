#!/bin/sh
# SPDX-License-Identifier: MIT
# Every soak session side by side: soak_all.sh RUNNER BINARY DATA_DIR INPUTS
# SOAK_INPUTS in the environment (or on make's command line) overrides
# INPUTS. Exit status 1 when any session failed.
set -u
runner=$1 binary=$2 data=$3 inputs=${SOAK_INPUTS:-$4}
out=$(mktemp -d /tmp/yt_soak_all_XXXXXX)
pids="" seed=100
for adapter in vga ega hercules; do
  for document in empty one_row screenful limit; do
    SOAK_INPUTS= "$runner" "$binary" "$data" $adapter $document "$inputs" $seed >"$out/$adapter.$document" 2>&1 &
    pids="$pids $!"
    seed=$((seed + 1))
  done
done
status=0
for pid in $pids; do wait "$pid" || status=1; done
cat "$out"/*
rm -rf "$out"
exit $status
