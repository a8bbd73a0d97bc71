#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. On a machine
# where the program has no working folder yet, the sample school of sample/
# is copied into the default working folder first, so there is a school to
# look at; the program itself never writes into the repository.
#
# VARSEN_NEW_SCHOOL=1 copies no sample school: on a machine without a
# pointer file the program's first start makes this school year's folder and
# offers its installation choices, whose Set Up Wizard starts the school's
# own data.
#
# VARSEN_JOBS sets how many compile jobs the build runs (one a processor
# when unset).
#
# VARSEN_SETUP_ONLY=1 only sets up the working folder and stops: no packages,
# no build, no start (the tests check the set-up that way).
set -euo pipefail
cd "$(dirname "$0")/.."

# The release's school year, as CMakeLists.txt gives it to the code; read
# before the build so that a moved line stops the script at once.
year=$(sed -n 's/^set(VARSEN_RELEASE_FIRST_YEAR \([0-9]\{4\}\))$/\1/p' CMakeLists.txt)
if [ -z "$year" ]; then
    echo "run.sh: CMakeLists.txt holds no line set(VARSEN_RELEASE_FIRST_YEAR <year>)" >&2
    exit 1
fi

setup_only="${VARSEN_SETUP_ONLY:-}"
if [ -z "$setup_only" ]; then
    bash tools/deps.sh
    jobs="${VARSEN_JOBS:-$(nproc)}"
    echo "Building Varsen in build/ with $jobs parallel jobs (VARSEN_JOBS sets the number)." \
        "The first build takes several minutes; later ones rebuild only what changed."
    # Optimized, with the line tables a backtrace needs (-g1): full debug
    # information would make the build a third longer and its files six
    # times larger. Each source file is compiled alone, so a file that does
    # not include what it uses stops this build.
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
        -DVARSEN_TESTS=OFF -DVARSEN_BENCH=OFF >/dev/null
    cmake --build build -j "$jobs"
fi

home="${VARSEN_HOME:-$HOME/.local/share/varsen}"
if [ ! -e "$home/vrspath" ] && [ -n "${VARSEN_NEW_SCHOOL:-}" ]; then
    echo "No sample school: the program offers the Set Up Wizard (New School) when it starts"
elif [ ! -e "$home/vrspath" ]; then
    # The default working folder is ~/vrs/ and the current school year's
    # folder name, "vrs" and the last two digits of the year it begins.
    work="$HOME/vrs/vrs${year:2:2}"
    if ! ls "$work" 2>/dev/null | grep -qi '^maindata\.dat$'; then
        mkdir -p "$work"
        cp -n sample/* "$work/"
        echo "The sample school was copied into $work"
    fi
    mkdir -p "$home"
    printf '%s\r\n' "$work" > "$home/vrspath"
fi
# The web pages' seed templates and images, which the site editor's Refresh
# Web copies into the school's web folder. Only newer files are copied, with
# their dates kept: the editor offers new templates by the date of index.txt.
mkdir -p "$home/html"
cp -R -u -p html/. "$home/html/"
if [ -n "$setup_only" ]; then
    exit 0
fi
echo "Starting Varsen."
exec ./build/varsen "$@"
