#!/usr/bin/env bash
# Runs the generated sharing sweep (tests/sharing/load/SharingSweepTest.cpp)
# on many seeds, a few at a time, and sums up: a randomized test is green
# only when it passes on many seeds, not on the one a CI run draws.
#
#   bash tools/sweep-seeds.sh FIRST COUNT [AT_ONCE]
#
# runs seeds FIRST to FIRST+COUNT-1, AT_ONCE runs side by side (2 unless
# told; the machine may be shared). VARSEN_SWEEP_STEPS sets the length of
# each schedule as it does for the test. The test program is the one
# `bash tools/test.sh` built in build-test/. Each run's output is kept in
# build-test/sweep-seeds/<seed>.log; the summary names every seed that
# failed with the first lines of its failure.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=sweep
what="sweep"
seed_variable=VARSEN_SWEEP_SEED
filter="SharingSweepTest.*"
source tools/seeds-common.sh
# What the runs made and applied, summed over the seeds.
made=0 applied=0 kills=0 bumps=0 stalled=0 setups=0 logons=0 away=0
for seed in $(seq "$first" $((first + count - 1))); do
    line=$(grep -m1 'changes told made' "$logs/$seed.log" || true)
    [[ -z $line ]] && continue
    field() { sed -E "s/.* ([0-9]+) $1.*/\1/" <<<"$line"; }
    made=$((made + $(sed -E 's/.*\[ sweep \] ([0-9]+) changes told made.*/\1/' <<<"$line")))
    applied=$((applied + $(field applied)))
    kills=$((kills + $(field kills)))
    stalled=$((stalled + $(field 'publications stalled')))
    bumps=$((bumps + $(field bumps)))
    setups=$((setups + $(field set-ups)))
    logons=$((logons + $(field 'log-ons')))
    away=$((away + $(field 'runs with the shared folder')))
done
echo "$passed of $count seeds passed; $made changes told made, $applied applied; $kills kills," \
    "$bumps bumps ($stalled while a publication stalled), $setups set-ups, $logons log-ons as publisher," \
    "$away runs with the shared folder out of reach."
end_with_failures
