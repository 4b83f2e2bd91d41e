#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs every one (each fuzz_* executable the
# build made, so a target added to CMakeLists.txt here is run without further changes) for
# SECONDS on its corpus, seeded with files the writers made. Fails when a target finds a crash,
# a broken invariant, a leak, a timeout or runs out of memory; the logs and the input that did it
# are kept in build-fuzz/artifacts/.
#
# Usage: tests/fuzz/run.sh [--ci] [SECONDS]
#   default   60 s per target on build-fuzz/corpus/<target>, which grows from run to run
#   --ci      10 s per target (unless given) on a fresh corpus of the seeds alone, so that CI
#             shows a regression on the shapes the game really reads
set -euo pipefail
cd "$(dirname "$0")/../.."
corpora=build-fuzz/corpus
seconds=60
if [ "${1:-}" = "--ci" ]; then
  shift
  corpora=build-fuzz/ci-corpus
  rm -rf "$corpora"
  seconds=10
fi
seconds=${1:-$seconds}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 8 ] || jobs=8  # a shared machine
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBRINEWICK_FUZZ=ON -DBRINEWICK_TESTS=OFF -DBRINEWICK_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_all
artifacts=build-fuzz/artifacts
mkdir -p "$artifacts"
failed=()
ran=0
for binary in build-fuzz/tests/fuzz/fuzz_*; do
  [ -f "$binary" ] && [ -x "$binary" ] || continue
  target=$(basename "$binary")
  corpus=$corpora/$target
  mkdir -p "$corpus"
  # A target writes its seeds into the corpus and exits; -runs=0 keeps one that does not from fuzzing here.
  "$binary" -seed_corpus="$corpus" -runs=0 "$corpus" >/dev/null 2>&1 || true
  log=$artifacts/$target.log
  ran=$((ran + 1))
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$target-" "$corpus" >"$log" 2>&1; then
    echo "== $target: $(grep -oE 'number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+') runs, clean ($(ls "$corpus" | wc -l) inputs)"
  else
    echo "== $target: FAILED"
    grep -E "ERROR|SUMMARY|invariant|Test unit written|Base64" "$log" || tail -20 "$log"
    failed+=("$target")
  fi
done
[ "$ran" -gt 0 ] || { echo "no fuzz targets were built"; exit 1; }
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]} (logs and inputs in $artifacts/)"
  exit 1
fi
