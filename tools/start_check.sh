#!/usr/bin/env bash
# Builds and starts the program as a new user does: the README's run command
# (tools/run.sh: the packages, the build in build/, the sample school in a
# fresh home folder) with the windows offscreen and VARSEN_START_CHECK=1, so
# that the program closes itself through its Close button once its main
# window stands. Fails when the build stops or warns, when a question waits
# before the main window, or when the main window does not show.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
home=$(mktemp -d)
out=$(mktemp)
trap 'rm -rf "$home" "$out"' EXIT
fail() {
    echo "START CHECK FAILED: $*" >&2
    exit 1
}

set +e
# A safety net only: a start that waits for a person is stopped by the
# program itself (a question before the main window ends it with code 3).
env -u VARSEN_HOME HOME="$home" QT_QPA_PLATFORM=offscreen VARSEN_START_CHECK=1 \
    timeout 3600 bash "$repo/tools/run.sh" 2>&1 | tee "$out"
status=${PIPESTATUS[0]}
set -e

warnings=$(grep -c 'warning:' "$out" || true)
[ "$status" -eq 0 ] || fail "the run command ended with exit code $status"
[ "$warnings" -eq 0 ] || fail "the build gave $warnings warnings"
grep -q '^Main window shown: ' "$out" || fail "the program did not say its main window stands"
if grep -q 'no work to do' "$out"; then
    echo "Start check passed (the build in build/ was up to date: only a fresh build shows its warnings)"
else
    echo "Start check passed: the run command built with 0 warnings and the main window stood"
fi
