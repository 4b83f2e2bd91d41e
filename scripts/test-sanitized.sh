#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ and
# runs them. Mesa's software renderer and EGL are preloaded, so the sanitizer runtime comes first
# and they stay mapped after SDL unloads them (a leak in an unmapped library cannot be attributed,
# and so cannot be suppressed); Mesa's and D-Bus's own exit-time leaks are not reported as ours.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DBRINEWICK_WERROR=ON -DBRINEWICK_SANITIZE=ON \
  -DBRINEWICK_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
suppressions=$(mktemp)
trap 'rm -f "$suppressions"' EXIT
printf 'leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\nleak:libX11.so\n' > "$suppressions"
preload=""
for lib in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so /usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0; do
  [ -e "$lib" ] && preload="${preload:+$preload:}$lib"
done
[ -n "$preload" ] && export LD_PRELOAD="$preload"
export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1
export LSAN_OPTIONS="suppressions=$suppressions"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
