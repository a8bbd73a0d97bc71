# The part tools/load-seeds.sh and tools/sweep-seeds.sh share, sourced by
# each with its own arguments: checks them, runs the program
# build-test/tests/test_sharing_load on seeds FIRST to FIRST+COUNT-1,
# AT_ONCE side by side, each run's output kept in build-test/<kind>-seeds/
# <seed>.log, and lists the seeds that passed and failed. The caller sets
# `kind` (its name in the logs' folder and the usage), `what` (its name in
# the messages), `seed_variable` (the variable that takes the seed) and
# `filter` (a gtest filter, or empty for the whole program) before sourcing
# it; after it, it sums what its runs report and ends with
# end_with_failures.
if [[ $# -lt 2 ]]; then
    echo "usage: bash tools/$kind-seeds.sh FIRST COUNT [AT_ONCE]" >&2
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
logs=build-test/$kind-seeds
mkdir -p "$logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen

run_one() {
    local seed=$1
    local args=()
    [[ -n $filter ]] && args+=("--gtest_filter=$filter")
    if env "$seed_variable=$seed" "$program" "${args[@]}" >"$logs/$seed.log" 2>&1; then
        echo "$seed passed"
    else
        echo "$seed FAILED"
    fi
}
export -f run_one
export program logs seed_variable filter

echo "Running the $what on seeds $first to $((first + count - 1)), $at_once at a time; logs in $logs/."
results=$(seq "$first" $((first + count - 1)) | xargs -P "$at_once" -I{} bash -c 'run_one {}')
passed=$(grep -c ' passed$' <<<"$results" || true)
failed=$(grep ' FAILED$' <<<"$results" | cut -d' ' -f1 | sort -n || true)

# Names every seed that failed with the first lines of its failure, and
# fails when there is one.
end_with_failures() {
    [[ -z $failed ]] && return 0
    for seed in $failed; do
        echo "--- seed $seed ($logs/$seed.log):"
        grep -E -m6 'Failure|faults|Expected|Which is|held|lost|not applied|ERROR' "$logs/$seed.log" ||
            tail -5 "$logs/$seed.log"
    done
    exit 1
}
