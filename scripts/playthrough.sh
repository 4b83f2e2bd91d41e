#!/usr/bin/env bash
# Plays the game the way a new player would, on a virtual screen, and keeps a screenshot of each
# screen: first start and login, the main menu, the world map, the tutorial picture, level 1
# played with the mouse until it is won, the statistics and their count-up, the map with the
# tracer on the next waypoint, and the next level sliding in; then Escape, the in-game menu, the
# quit question and the game's exit with code 0. Every input is a mouse move, click or key press
# sent with xdotool.
#
#   scripts/playthrough.sh [OUTDIR]      (default: build/playthrough)
#
# Needs a build (scripts/build.sh) and the packages of scripts/setup.sh (Xvfb, xdotool,
# ImageMagick). The player's folder is a fresh temporary one, so the run starts as a first start.
# BRINEWICK_GAME names another program to play, an installed game (/usr/games/brinewick), say.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build/playthrough}
mkdir -p "$out"
out=$(cd "$out" && pwd)
game=${BRINEWICK_GAME:-$root/build/src/brinewick}
[ -x "$game" ] || { echo "build the game first (scripts/build.sh)" >&2; exit 1; }

if [ -z "${PLAYTHROUGH_INSIDE_X:-}" ]; then
  export PLAYTHROUGH_INSIDE_X=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$out"
fi

user=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$user"' EXIT
cd "$user"  # a folder without data: the game finds its own
XDG_DATA_HOME="$user" LP_NUM_THREADS=${LP_NUM_THREADS:-2} "$game" >"$out/game.log" 2>&1 &
pid=$!

# Window-relative coordinates: the game window is centred on the virtual screen.
. "$root/scripts/window_input.sh"
shot() {
  import -window root "$out/$1.png"
  echo "  $1.png"
}
alive() { kill -0 "$pid" 2>/dev/null || { echo "the game ended early; see $out/game.log" >&2; exit 1; }; }

settings="$user/brinewick/Settings.xml"
echo "screenshots in $out:"
find_window
sleep 8
alive
shot 01-login
xdotool type --delay 90 Mira
click 300 464                                   # OK (Back is beside it)
sleep 3
shot 02-main-menu
click 400 338                                   # Play
sleep 4.5
shot 03-world-map
click 103 515                                   # Start (waypoint 1 is selected)
sleep 3
shot 04-tutorial
click 400 503                                   # the tutorial's OK
sleep 5
shot 05-level-intro
click 400 500                                   # the click that starts play

# Play: look at the screen, aim at the ball of the loaded colour that makes the largest group,
# swap when the next ball fits better, and fire, until the level is won. A lost life is
# answered with Enter (the LostLife window's OK) and play goes on.
won=0
lives_lost=0
for round in $(seq 1 1500); do
  alive
  # A won level is saved at once: the profile's Level moves on to the next waypoint.
  if grep -qs 'Level="2"' "$settings"; then
    won=1
    break
  fi
  read -r action x y < <(import -window root -crop "800x600+$wx+$wy" +repage -depth 8 ppm:- | python3 "$root/scripts/playthrough_eye.py")
  case "$action" in
    fire)
      point "$x" "$y"
      sleep 0.1
      xdotool click 1
      sleep 0.4
      ;;
    swap)
      xdotool click 3
      sleep 0.2
      ;;
    window)
      sleep 1
      grep -qs 'Level="2"' "$settings" && continue
      lives_lost=$((lives_lost + 1))
      shot "lost-life-$lives_lost"
      xdotool key Return
      sleep 3
      click 400 300                             # the click that resumes play
      ;;
    *)
      click 400 300
      sleep 0.3
      ;;
  esac
  if (( round == 60 )); then shot 06-playing; fi
  if (( round % 150 == 0 )); then shot "progress-$round"; fi
done
[ "$won" = 1 ] || { shot 99-not-won; echo "level 1 was not won" >&2; exit 1; }
sleep 4                                         # the statistics window slides in and rests
shot 07-statistics
click 525 357                                   # Continue: the bonuses count into the score
sleep 0.5
shot 08-count-up
sleep 9                                         # the tally ends and the map opens; the tracer runs on
shot 09-map-tracer
click 103 515                                   # Start: the next waypoint is selected
sleep 3
shot 10-tutorial-2
click 400 503
sleep 2.5
shot 11-next-level-slide
sleep 6
shot 12-next-level
xdotool key Escape
sleep 3
shot 13-ingame-menu
click 400 433                                   # Quit
sleep 3
shot 14-quit-question
click 306 363                                   # "Quit": leave the sea
for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
code=0
wait "$pid" || code=$?
[ "$code" = 0 ] || { echo "the game ended with exit code $code" >&2; exit 1; }
grep -q 'Level="2"' "$settings" || { echo "the won level is not in the saved profile" >&2; exit 1; }
echo "played through: level 1 won, lives lost on the way: $lives_lost, exit code 0"
