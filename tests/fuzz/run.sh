#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for SECONDS (default 60) on a
# corpus seeded with files the writers made. Usage: tests/fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBRINEWICK_FUZZ=ON -DBRINEWICK_TESTS=OFF -DBRINEWICK_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j 8 --target fuzz_model_file fuzz_level_scene fuzz_dds fuzz_font fuzz_gui_description fuzz_level_list fuzz_wav fuzz_ogg
for target in fuzz_model_file fuzz_level_scene fuzz_dds fuzz_font fuzz_gui_description fuzz_level_list fuzz_wav fuzz_ogg; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  build-fuzz/tests/fuzz/$target -seed_corpus="$corpus" "$corpus" >/dev/null 2>&1 || true  # writes the seeds
  echo "== $target"
  build-fuzz/tests/fuzz/$target -max_total_time="$seconds" -timeout=10 -artifact_prefix=build-fuzz/ -rss_limit_mb=2048 -print_final_stats=1 \
    "$corpus" 2>&1 | grep -E "stat::number_of_executed_units|ERROR|SUMMARY|crash-|timeout-|oom-" || true
done
