#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARSEN_TESTS=OFF -DVARSEN_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec ./build/varsen "$@"
