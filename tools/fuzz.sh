#!/usr/bin/env bash
# Fuzzes the readers of the program's own files and of the files other
# workstations leave in the shared folder (tests/fuzz/FuzzEntries.h) with
# libFuzzer. Configures a clang build of its own (build-fuzz, with the
# fuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each
# target for a time budget. Not part of the test suite.
#
#   tools/fuzz.sh [seconds per target] [target ...]
#
# Without targets, every target of tests/fuzz/targets.txt runs, each for
# the seconds given (60 when none are). FUZZ_JOBS (3 when unset) is how many
# compile jobs build them and how many targets run at once; FUZZ_RUNS stops
# a target after that many inputs too.
#
# Each target starts from its seeds (tests/fuzz/corpus/<target>) and the
# inputs that found a fault before (tests/fuzz/found/<target>), mutates
# with the numbers of tests/fuzz/numbers.dict among others, and grows a
# corpus of its own in build-fuzz/corpus/<target>; its output goes to
# build-fuzz/logs/<target>.log. An input that breaks a rule, crashes, runs
# longer than 20 s or takes more than 2 GB is kept in
# build-fuzz/found/<target>/; once the fault is mended, copy it into
# tests/fuzz/found/<target>/, where the test suite replays it
# (FuzzFoundInputsTest).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
mapfile -t known < <(grep -E '^[a-z_]+$' tests/fuzz/targets.txt)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=("${known[@]}")
fi
for target in "${targets[@]}"; do
    if ! printf '%s\n' "${known[@]}" | grep -qx -- "$target"; then
        echo "No fuzz target is named $target (tests/fuzz/targets.txt lists them)." >&2
        exit 2
    fi
done
jobs=${FUZZ_JOBS:-3}
runs=${FUZZ_RUNS:--1}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARSEN_FUZZ=ON -DVARSEN_GUI=OFF -DVARSEN_TESTS=OFF -DVARSEN_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")

# Each input gets folders of its own, which a run in memory makes and
# flushes much faster than a disk.
if [ -d /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/logs

# One target, its output in its log; its exit status says whether it ran clean.
fuzz_one() {
    local target=$1
    local corpus=build-fuzz/corpus/$target found=build-fuzz/found/$target
    mkdir -p "$corpus" "$found" "tests/fuzz/corpus/$target" "tests/fuzz/found/$target"
    build-fuzz/tests/fuzz/fuzz_"$target" -max_total_time="$seconds" -runs="$runs" -timeout=20 \
        -rss_limit_mb=2048 -max_len=65536 -dict=tests/fuzz/numbers.dict -print_final_stats=1 \
        -artifact_prefix="$found/" \
        "$corpus" "tests/fuzz/corpus/$target" "tests/fuzz/found/$target" >"build-fuzz/logs/$target.log" 2>&1
}

# The targets run FUZZ_JOBS at a time; each is told as it ends.
declare -A running=()
failed=()
finish_one() {
    local pid status=0
    wait -n -p pid "${!running[@]}" || status=$?
    local target=${running[$pid]}
    unset "running[$pid]"
    local inputs
    inputs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/logs/$target.log" | grep -o '[0-9]*$' || true)
    if [ "$status" -eq 0 ]; then
        echo "== $target: clean, ${inputs:-?} inputs in ${seconds} s"
    else
        echo "== $target found a fault: see build-fuzz/logs/$target.log and build-fuzz/found/$target/"
        failed+=("$target")
    fi
}
for target in "${targets[@]}"; do
    while [ ${#running[@]} -ge "$jobs" ]; do
        finish_one
    done
    echo "== $target: running for ${seconds} s"
    fuzz_one "$target" &
    running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do
    finish_one
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "== faults found by: ${failed[*]}"
    exit 1
fi
echo "== every target ran clean"
