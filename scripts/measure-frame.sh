#!/usr/bin/env bash
# Measures the game in a running level the way a player's machine without a GPU sees it: a
# virtual 800 × 600 screen (Xvfb), the window at 800 × 600, Mesa's llvmpipe on two threads, the
# process pinned to two cores. Frames are counted at the buffer swap by a preloaded probe
# (scripts/frame_probe.c), so the game needs no change to be measured and a peer game can be
# measured the same way.
#
#   scripts/measure-frame.sh [--seconds N] [--runs R] [--cores LIST] [--zaz] [--shots DIR] [--paced] [GAME ...]
#
# GAME defaults to build/src/brinewick; several GAMEs (an old and a new build) are run
# interleaved, one run of each per round, so a shared machine's drift touches all alike.
# --zaz adds the peer game Zaz (/usr/games/zaz, Debian package zaz) to every round; --shots keeps
# a screenshot of the screen at the end of each measured window (ImageMagick). The game runs
# unpaced (BRINEWICK_NO_FRAME_LIMIT=1: neither vsync nor its frame limiter) unless --paced.
# Each run prints one line: fps, frames per CPU-second (every thread of the process), the 50th and
# 99th percentile frame interval, RSS at the end, the time from exec to the first picture, and
# from the swaps before the window, the end of the start-up's loading and the longest stall after.
#
# Our game is driven like scripts/playthrough.sh: a new player logs in, opens the map and starts
# level 1; the measured window opens with the click that starts play.
# Needs the packages of scripts/setup.sh (Xvfb, xdotool) and a C compiler for the probe.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# One run inside its own virtual screen: $1 is the game, or "zaz".
if [ -n "${MEASURE_INSIDE_X:-}" ]; then
  game=$1 out=$2 seconds=$MEASURE_SECONDS cores=$MEASURE_CORES
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  home=$(mktemp -d)
  click() { xdotool mousemove "$1" "$2"; sleep 0.4; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; }
  start() {
    FRAME_PROBE_OUT=$out FRAME_PROBE_TRACE=$out.trace FRAME_PROBE_T0=$(date +%s%N) LD_PRELOAD=$PROBE LP_NUM_THREADS=2 \
      HOME=$home XDG_DATA_HOME=$home taskset -c "$cores" "$@" >"$out.log" 2>&1 &
    pid=$!
  }
  if [ "$game" = zaz ]; then
    start /usr/games/zaz
    sleep 3
    click 420 327; sleep 1                       # Options
    click 300 135; sleep 0.5                     # Resolution: the screen's 800 × 600
    click 440 395; sleep 2                       # Apply
    click 580 374; sleep 2                       # Start game
    click 390 440; sleep 2                       # the level set Easy
    click 190 450; sleep 6                       # its first level
  else
    start "$game"
    sleep 8                                      # the logo screens
    xdotool type --delay 90 Probe
    click 300 464; sleep 3                       # OK
    click 400 338; sleep 4.5                     # Play
    click 103 515; sleep 3                       # Start
    click 400 503; sleep 5                       # the tutorial's OK
    click 400 500; sleep 2                       # play starts
    xdotool mousemove 400 560                    # the submarine sits still under the balls
  fi
  kill -0 "$pid" 2>/dev/null || { echo "the game ended early: $(tail -3 "$out.log")" >"$out"; exit 0; }
  kill -USR1 "$pid"
  sleep "$seconds"
  kill -USR2 "$pid"
  sleep 1
  [ -z "$MEASURE_SHOTS" ] || import -window root "$MEASURE_SHOTS/$(basename "$game")-$$.png"
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true                # Zaz does not end on a termination request
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  exit 0
fi

seconds=30 runs=3 cores=${MEASURE_CORES:-2,3} zaz=0 shots= paced=0
games=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --zaz) zaz=1; shift ;;
    --paced) paced=1; shift ;;
    --shots) shots=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    *) games+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"); shift ;;
  esac
done
[ ${#games[@]} -gt 0 ] || games=("$root/build/src/brinewick")
for g in "${games[@]}"; do [ -x "$g" ] || { echo "no game at $g (scripts/build.sh)" >&2; exit 1; }; done
[ $zaz = 0 ] || [ -x /usr/games/zaz ] || { echo "Zaz is not installed (apt-get install zaz)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/frame_probe.so" "$root/scripts/frame_probe.c" -ldl

export MEASURE_INSIDE_X=1 PROBE="$work/frame_probe.so" MEASURE_SECONDS=$seconds MEASURE_CORES=$cores MEASURE_SHOTS=$shots
[ $paced = 1 ] || export BRINEWICK_NO_FRAME_LIMIT=1
list=("${games[@]}")
[ $zaz = 0 ] || list+=(zaz)
for r in $(seq 1 "$runs"); do
  for g in "${list[@]}"; do
    out="$work/report"
    rm -f "$out" "$out.trace"
    for _ in 1 2 3; do  # a virtual screen that another xvfb-run took at the same moment: again
      xvfb-run -a -s "-screen 0 800x600x24" "$0" "$g" "$out" >/dev/null 2>&1 || true
      grep -q "open X11 display" "$out" 2>/dev/null || break
    done
    name=$([ "$g" = zaz ] && echo zaz || realpath --relative-to="$root" "$g")
    # From the swaps before the measured window: start-up is the last swap before the first hold
    # of a second or more (the logo screens), the longest stall after the holds a level load.
    loads=$(awk 'NR > 1 { g = $1 - p; if (!held && g >= 1000) { held = 1; printf "startup_ms=%.0f ", p }
                          else if (held && g < 1000 && g > stall) stall = g }
                 { p = $1 } END { if (held) printf "longest_later_stall_ms=%.0f", stall }' "$out.trace" 2>/dev/null || true)
    echo "run $r $name: $(cat "$out" 2>/dev/null || echo 'no report') $loads"
    [ -z "${MEASURE_KEEP_TRACE:-}" ] || cp "$out.trace" "$MEASURE_KEEP_TRACE.$r.${name//\//_}" 2>/dev/null || true
  done
done
