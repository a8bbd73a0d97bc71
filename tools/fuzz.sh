#!/usr/bin/env bash
# Fuzzes the readers the start-up trusts with the program's own files (the
# change journal, the move journal, the backup mark, the opening of the
# record files; tests/fuzz/FuzzEntries.h) with libFuzzer. Configures a
# clang build of its own (build-fuzz, with the fuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each target for a bounded number of
# runs. Not part of the test suite.
#
#   tools/fuzz.sh [runs per target] [target ...]
#
# Each target starts from its seeds (tests/fuzz/corpus/<target>) and the
# inputs that found a fault before (tests/fuzz/found/<target>), and grows a
# corpus of its own in build-fuzz/corpus/<target>. An input that breaks a
# rule or crashes is kept in build-fuzz/found/<target>/; once the fault is
# mended, copy it into tests/fuzz/found/<target>/, where the test suite
# replays it (FuzzFoundInputsTest).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100000}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(change_journal move_journal backup_mark opening)
fi
jobs=${FUZZ_JOBS:-4}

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
failed=0
for target in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$target
    found=build-fuzz/found/$target
    mkdir -p "$corpus" "$found" "tests/fuzz/corpus/$target" "tests/fuzz/found/$target"
    echo "== $target: $runs runs"
    if ! build-fuzz/tests/fuzz/fuzz_"$target" -runs="$runs" -timeout=20 -max_len=65536 \
        -artifact_prefix="$found/" "$corpus" "tests/fuzz/corpus/$target" "tests/fuzz/found/$target"; then
        echo "== $target found a fault: see $found/"
        failed=1
    fi
done
exit $failed
