#!/usr/bin/env bash
# Checks the set-up path of tools/run.sh on a machine with no working folder
# yet: a fresh HOME gets the sample school in the school year's default
# working folder and the pointer file naming it; a second run leaves both
# alone. Usage: run_test.sh <first year of the release's school year>
set -euo pipefail
year="$1"
repo="$(cd "$(dirname "$0")/.." && pwd)"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

run() {
    env -u VARSEN_HOME HOME="$home" VARSEN_SETUP_ONLY=1 bash "$repo/tools/run.sh"
}

out=$(run) || fail "run.sh stopped: $out"
work="$home/vrs/vrs${year:2:2}"
pointer="$home/.local/share/varsen/vrspath"
[ "$out" = "The sample school was copied into $work" ] || fail "run.sh said: $out"
for f in "$repo"/sample/*; do
    cmp -s "$f" "$work/$(basename "$f")" || fail "$(basename "$f") was not copied into $work"
done
[ -f "$pointer" ] || fail "no pointer file $pointer"
[ "$(cat "$pointer")" = "$work"$'\r' ] || fail "the pointer file holds: $(cat -A "$pointer")"

# The pointer file exists now: nothing is copied or rewritten.
printf 'kept' >"$work/site.dat"
out=$(run) || fail "the second run stopped: $out"
[ -z "$out" ] || fail "the second run said: $out"
[ "$(cat "$work/site.dat")" = "kept" ] || fail "the second run copied the sample again"
echo "run.sh set up $work"
