#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# fonts-liberation2 gives the windows faces metric-compatible with the ones
# their forms were laid out in; lld links the programs faster than the
# default linker (cmake/VarsenLinker.cmake); clang, with its sanitizers'
# runtime, compiles the test build (tools/test.sh).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config python3 clang-format qt6-base-dev libgl-dev libsodium-dev
          libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation2 lld clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
