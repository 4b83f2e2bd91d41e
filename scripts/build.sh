#!/usr/bin/env bash
# Configures and builds the game, its data folder, the tests and the benchmarks in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINEWICK_WERROR=ON "$@" >/dev/null
cmake --build build -j "$jobs"
