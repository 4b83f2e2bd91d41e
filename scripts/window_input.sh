# Sourced by the scripts that play the game on a virtual screen: finding the game's window and
# pointing and clicking in it with xdotool, at coordinates relative to the window.
# find_window sets wx and wy, the window's place on the screen.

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
