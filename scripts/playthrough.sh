#!/usr/bin/env bash
# Plays the game the way a new player would, on a virtual screen, and keeps a screenshot of each
# screen: first start and login, the main menu, the world map, the tutorial picture, level 1
# played with the mouse until it is won, the statistics and their count-up, the map with the
# tracer on the next waypoint, and the next level sliding in; then Escape, the in-game menu and
# the quit question. Every input is a mouse move, click or key press sent with xdotool.
#
#   scripts/playthrough.sh [OUTDIR]      (default: build/playthrough)
#
# Needs a build (scripts/build.sh) and the packages of scripts/setup.sh (Xvfb, xdotool,
# ImageMagick). The player's folder is a fresh temporary one, so the run starts as a first start.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build/playthrough}
mkdir -p "$out"
out=$(cd "$out" && pwd)
game="$root/build/src/brinewick"
[ -x "$game" ] || { echo "build the game first (scripts/build.sh)" >&2; exit 1; }

if [ -z "${PLAYTHROUGH_INSIDE_X:-}" ]; then
  export PLAYTHROUGH_INSIDE_X=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$out"
fi

user=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$user"' EXIT
cd "$root/build/data"
XDG_DATA_HOME="$user" LP_NUM_THREADS=${LP_NUM_THREADS:-2} "$game" >"$out/game.log" 2>&1 &
pid=$!

# Window-relative coordinates: the game window is centred on the virtual screen.
wx=0 wy=0
find_window() {
  for _ in $(seq 1 60); do
    if id=$(xdotool search --name '^Brinewick$' 2>/dev/null | head -1) && [ -n "$id" ]; then
      eval "$(xdotool getwindowgeometry --shell "$id")"
      wx=$X wy=$Y
      return 0
    fi
    sleep 0.5
  done
  echo "the game window did not appear" >&2
  exit 1
}
point() { xdotool mousemove $((wx + $1)) $((wy + $2)); }
click() {
  point "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}
shot() {
  import -window root "$out/$1.png"
  echo "  $1.png"
}
alive() { kill -0 "$pid" 2>/dev/null || { echo "the game ended early; see $out/game.log" >&2; exit 1; }; }

settings="$user/Dunmoor Games/TKW3/Settings.xml"
echo "screenshots in $out:"
find_window
sleep 8
alive
shot 01-login
xdotool type --delay 90 Mira
click 400 461                                   # OK
sleep 3
shot 02-main-menu
click 400 346                                   # Play
sleep 4.5
shot 03-world-map
click 128 516                                   # Start (waypoint 1 is selected)
sleep 3
shot 04-tutorial
click 431 478                                   # the tutorial's OK
sleep 5
shot 05-level-intro
click 400 500                                   # the click that starts play

# Play: sweep the aim over the band of the screen the track runs through and fire into the trains, swapping now and then,
# until the statistics window says the level is won.
won=0
for round in $(seq 1 900); do
  alive
  x=$(( 100 + (round * 53) % 600 ))
  y=$(( 200 + (round * 37) % 150 ))
  point "$x" "$y"
  sleep 0.15
  if (( round % 7 == 0 )); then xdotool click 3; else xdotool click 1; fi
  sleep 0.3
  if (( round == 40 )); then shot 06-playing; fi
  if (( round % 100 == 0 )); then shot progress-$round; fi
  # A won level is saved at once: the profile's Level moves on to the next waypoint.
  if grep -qs 'Level="2"' "$settings"; then
    won=1
    break
  fi
done
[ "$won" = 1 ] || { shot 99-not-won; echo "level 1 was not won" >&2; exit 1; }
sleep 1
shot 07-statistics
click 543 402                                   # Continue: the count-up
sleep 4
shot 08-count-up
sleep 5
shot 09-map-tracer
click 128 516                                   # Start: the next waypoint is selected
sleep 3
shot 10-tutorial-2
click 431 478
sleep 2.5
shot 11-next-level-slide
sleep 5
shot 12-next-level
xdotool key Escape
sleep 3
shot 13-ingame-menu
echo "played through"
