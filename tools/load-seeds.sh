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
if [[ $# -lt 2 ]]; then
    echo "usage: bash tools/load-seeds.sh FIRST COUNT [AT_ONCE]" >&2
    exit 2
fi
first=$1
count=$2
at_once=${3:-2}
program=build-test/tests/test_sharing_load
if [[ ! -x $program ]]; then
    echo "$program is not built: run bash tools/test.sh first" >&2
    exit 2
fi
logs=build-test/load-seeds
mkdir -p "$logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen

run_one() {
    local seed=$1
    if VARSEN_LOAD_SEED=$seed "$program" >"$logs/$seed.log" 2>&1; then
        echo "$seed passed"
    else
        echo "$seed FAILED"
    fi
}
export -f run_one
export program logs

echo "Running the load test on seeds $first to $((first + count - 1)), $at_once at a time;" \
    "logs in $logs/."
results=$(seq "$first" $((first + count - 1)) | xargs -P "$at_once" -I{} bash -c 'run_one {}')
passed=$(grep -c ' passed$' <<<"$results" || true)
failed=$(grep ' FAILED$' <<<"$results" | cut -d' ' -f1 | sort -n || true)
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
if [[ -n $failed ]]; then
    for seed in $failed; do
        echo "--- seed $seed ($logs/$seed.log):"
        grep -E -m6 'Failure|faults|Expected|Which is|held|lost|ERROR' "$logs/$seed.log" || tail -5 "$logs/$seed.log"
    done
    exit 1
fi
