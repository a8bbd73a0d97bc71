#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. On a machine
# where the program has no working folder yet, the sample school of sample/
# is copied into the default working folder first, so there is a school to
# look at; the program itself never writes into the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARSEN_TESTS=OFF -DVARSEN_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"

home="${VARSEN_HOME:-$HOME/.local/share/varsen}"
if [ ! -e "$home/vrspath" ]; then
    # The default working folder is ~/vrs/ and the current school year's
    # folder name, "vrs" and the last two digits of the year it begins.
    year=$(sed -n 's/.*kReleaseFirstYear = \([0-9]\{4\}\);.*/\1/p' src/store/SchoolYear.h)
    work="$HOME/vrs/vrs${year:2:2}"
    if ! ls "$work" 2>/dev/null | grep -qi '^maindata\.dat$'; then
        mkdir -p "$work"
        cp -n sample/* "$work/"
        echo "The sample school was copied into $work"
    fi
    mkdir -p "$home"
    printf '%s\r\n' "$work" > "$home/vrspath"
fi
exec ./build/varsen "$@"
