#!/usr/bin/env bash
# Sets up, builds and runs every test. Tests that open a window run under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j "$jobs"
# Once more in one process and in a random order (gtest prints the seed; --gtest_random_seed=N
# repeats it): every test must pass whatever ran before it.
cd build/tests
xvfb-run -a -s "-screen 0 1280x1024x24" ./brinewick_tests --gtest_shuffle
