#!/usr/bin/env bash
# Runs the sharing load test (tests/sharing/load/) on many seeds, a few at a
# time, and sums up: a randomized test is green only when it passes on many
# seeds, not on the one a CI run draws.
#
#   bash tools/load-seeds.sh FIRST COUNT [AT_ONCE]
#
# runs seeds FIRST to FIRST+COUNT-1, AT_ONCE runs side by side (2 unless
# told; the machine may be shared). VARSEN_LOAD_REQUESTS sets the size of
# each run as it does for the test. The test program is the one
# `bash tools/test.sh` built in build-test/. Each run's output is kept in
# build-test/load-seeds/<seed>.log; the summary names every seed that
# failed with the first lines of its failure.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=load
what="load test"
seed_variable=VARSEN_LOAD_SEED
# The program's tests but the sweep, which tools/sweep-seeds.sh runs: the
# suite's test_sharing_load entry.
filter="-SharingSweepTest.*"
source tools/seeds-common.sh
# What the runs sent and applied, summed over the seeds.
sent=0 applied=0 kills=0
for seed in $(seq "$first" $((first + count - 1))); do
    line=$(grep -m1 'requests told sent' "$logs/$seed.log" || true)
    [[ -z $line ]] && continue
    sent=$((sent + $(sed -E 's/.*\[ load \] ([0-9]+) requests told sent.*/\1/' <<<"$line")))
    applied=$((applied + $(sed -E 's/.* ([0-9]+) applied.*/\1/' <<<"$line")))
    kills=$((kills + $(sed -E 's/.* ([0-9]+) kills.*/\1/' <<<"$line")))
done
echo "$passed of $count seeds passed; $sent requests told sent, $applied applied, $kills kills in all."
end_with_failures
