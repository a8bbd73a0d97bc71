#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs="${VARSEN_JOBS:-$(nproc)}"
echo "Building the tests in build-test/ with $jobs parallel jobs (VARSEN_JOBS sets the number)."
# One compile for all the source files of a library or test program (a unity
# build, whole): each header's inline and template code is parsed, and with
# the sanitizers instrumented, once per program instead of once per file,
# which more than halves the build. It also makes two file-local helpers of
# one name clash, so such helpers are shared or named for their file. The
# run command's build compiles each file alone. Precompiled headers would
# cost more than they save over so few compiles. Clang compiles this build
# in half the time GCC takes, with the same sanitizers; the run command's
# build stays with GCC, so the code builds with both.
# A build-test/ that another compiler built starts anew: CMake would drop its
# cache, and the options below with it, at the change of compiler.
for dir in build-test build-test/alone; do
    if [ -f $dir/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$' $dir/CMakeCache.txt; then
        rm -rf $dir/CMakeCache.txt $dir/CMakeFiles
    fi
done
options=(-G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1
         -DVARSEN_SANITIZE=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON)
cmake -S . -B build-test "${options[@]}" -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 >/dev/null
# The unity build hides a file that does not include what it uses, and the
# run command's build compiles only src/: so each file of tests/, bench/ and
# tools/ is compiled alone too, syntax only, with the same compiler and
# flags, as a configuration without the unity build (build-test/alone, of
# which only the compile commands are read) lists them.
cmake -S . -B build-test/alone "${options[@]}" -DCMAKE_UNITY_BUILD=OFF >/dev/null
python3 tools/compile_alone.py build-test/alone "$jobs"
cmake --build build-test -j "$jobs"
# The leak checker's walk of dynamically loaded thread-local storage can
# read garbage on this C library and stop with "fatal error": it skips that
# storage (the heap and every thread's own storage are still searched).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j "$jobs"
