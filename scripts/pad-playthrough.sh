#!/usr/bin/env bash
# Plays a new player's first session with a game controller only (SDL's virtual one), in the
# game's real window on a virtual screen, and keeps a screenshot of each screen: the name typed
# with the pad's buttons, the main menu and the map with the pointer moved by the stick, level 1
# aimed and fired with the pad, the pause when the controller is pulled out, the in-game menu
# opened with Start, and the statistics of the won level.
#
#   scripts/pad-playthrough.sh [OUTDIR]      (default: build/pad-playthrough)
#
# Needs a build (scripts/build.sh) and the packages of scripts/setup.sh (Xvfb, ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build/pad-playthrough}
mkdir -p "$out"
out=$(cd "$out" && pwd)
tool=$root/build/tests/brinewick_pad_playthrough
[ -x "$tool" ] || { echo "build first (scripts/build.sh)" >&2; exit 1; }
LP_NUM_THREADS=${LP_NUM_THREADS:-2} SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1024x768x24" "$tool" "$root/build/data" "$out"
