#!/usr/bin/env bash
# Fails when a C++ file of src/, tests/, bench/ or tools/ drifts from
# .clang-format (the Debian clang-format that tools/deps.sh installs).
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror
