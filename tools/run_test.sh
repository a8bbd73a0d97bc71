#!/usr/bin/env bash
# Checks the set-up path of tools/run.sh on a machine with no working folder
# yet: a fresh HOME gets the sample school in the school year's default
# working folder and the pointer file naming it; a second run leaves both
# alone; with VARSEN_NEW_SCHOOL=1 neither is made, for the program's own
# set-up. Usage: run_test.sh <first year of the release's school year>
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

# A new school of its own: no sample, no pointer file; the program's first
# start makes the folder and offers the set-up wizard.
fresh=$(mktemp -d)
trap 'rm -rf "$home" "$fresh"' EXIT
out=$(env -u VARSEN_HOME HOME="$fresh" VARSEN_SETUP_ONLY=1 VARSEN_NEW_SCHOOL=1 bash "$repo/tools/run.sh") ||
    fail "run.sh stopped for a new school: $out"
[ "$out" = "No sample school: the program offers the Set Up Wizard (New School) when it starts" ] ||
    fail "run.sh said for a new school: $out"
[ ! -e "$fresh/vrs" ] || fail "a new school got a working folder: $(ls -R "$fresh/vrs")"
[ ! -e "$fresh/.local/share/varsen/vrspath" ] || fail "a new school got a pointer file"
[ -d "$fresh/.local/share/varsen/html" ] || fail "a new school got no web page templates"
echo "run.sh set up $work"
