#!/usr/bin/env bash
# Screenshots of chosen levels as the player sees them, and of the world map: the real game on a
# virtual screen, driven with xdotool. For each level it starts the game anew, logs a fresh
# player in, opens every waypoint (Right Shift + F9), selects the level's waypoint, starts it and
# shoots the screen once its trains are rolling.
#
#   scripts/level_shots.sh OUTDIR WAYPOINT:NAME...     e.g. scripts/level_shots.sh out 1:1-1 7:2-2
#
# The waypoints' pixels are the route's design on the 800 × 600 map (tools/content/levels.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:?OUTDIR}
shift
mkdir -p "$out"
out=$(cd "$out" && pwd)
game="$root/build/src/brinewick"
[ -x "$game" ] || { echo "build the game first (scripts/build.sh)" >&2; exit 1; }

if [ -z "${LEVEL_SHOTS_INSIDE_X:-}" ]; then
  export LEVEL_SHOTS_INSIDE_X=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$out" "$@"
fi

# The waypoint's pixel on the open map, from the route's rows.
waypoint_pixel() {
  python3 - "$1" "${LEVEL_SHOTS_LIFT:-6}" <<'PY'
import math, sys
i = int(sys.argv[1])
rows = [(0, 12, 250, 745, 510, 20, 6, 0), (15, 31, 735, 45, 330, 15, 5, math.pi), (32, 50, 50, 760, 200, 13, 6, 0)]
turn = {13: (762, 445), 14: (758, 385)}
if i in turn:
    print(*turn[i]); sys.exit()
for first, last, x0, x1, y, wave, period, phase in rows:
    if first <= i <= last:
        k = i - first
        f = k / (last - first)
        print(round(x0 + (x1 - x0) * f), round(y + wave * math.sin(phase + k * 2 * math.pi / period) - int(sys.argv[2] if len(sys.argv) > 2 else 6)))
PY
}

pid=
. "$root/scripts/window_input.sh"
shot() { import -window root -crop "800x600+$wx+$wy" +repage "$out/$1.png"; echo "  $1.png"; }

start_game() {
  user=$(mktemp -d)
  (cd "$root/build/data" && XDG_DATA_HOME="$user" LP_NUM_THREADS=${LP_NUM_THREADS:-2} exec "$game" >"$out/game.log" 2>&1) &
  pid=$!
  find_window
  sleep 8
  xdotool type --delay 90 Mira
  click 300 464                                 # OK
  sleep 3
  click 400 338                                 # Play
  sleep 4.5
  xdotool keydown Shift_R key F9 keyup Shift_R  # every waypoint open
  sleep 1
}
stop_game() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$user"; }

for spec in "$@"; do
  wp=${spec%%:*} name=${spec#*:}
  start_game
  if [ "$wp" = map ]; then
    click 400 300
    sleep 2
    shot "$name"
    stop_game
    continue
  fi
  read -r px py < <(waypoint_pixel "$wp")
  click "$px" "$py"                             # select the waypoint
  sleep 1.5
  click 103 515                                 # Start
  sleep 3
  click 400 503                                 # the tutorial's OK, when it shows
  sleep 5
  click 400 500                                 # the click that starts play
  sleep ${LEVEL_SHOTS_WAIT:-9}
  shot "$name"
  stop_game
done
