#!/usr/bin/env bash
# Configures and builds the game, its data folder, the tests and the benchmarks in build/.
# BRINEWICK_TARGETS, when set, names the only targets to build (say, "brinewick brinewick_data").
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINEWICK_WERROR=ON "$@" >/dev/null
# shellcheck disable=SC2086 # the targets are a list of words
cmake --build build -j "$jobs" ${BRINEWICK_TARGETS:+--target $BRINEWICK_TARGETS}
