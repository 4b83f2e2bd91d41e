#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The game and its data only: the tests and benchmarks are not needed to play.
BRINEWICK_TARGETS="brinewick brinewick_data" scripts/build.sh
exec build/src/brinewick
