#!/usr/bin/env bash
# Proves that the game installs like a Debian game: builds the package (cpack -G DEB in build/),
# installs the build into a DESTDIR with cmake --install, checks the layout and that the package
# holds exactly that layout, validates the desktop entry, the AppStream metadata and the manual
# page, and plays the packaged game: unpacked into a folder of its own (a relocated tree), started
# by its desktop entry's Exec line on a virtual screen with a fresh HOME, from a folder without
# data. It must reach the login, take a name there (which writes the profile into the XDG
# folder), write nothing anywhere else, and quit with 0 when asked to end.
#
#   scripts/package-check.sh [OUTDIR]      (default: build/package-check; screenshots of the
#                                           login and the main menu after it, and the game's
#                                           output, are kept there)
#
# Needs the packages of scripts/setup.sh; builds into build/ as scripts/build.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build/package-check}

if [ -z "${PACKAGE_CHECK_INSIDE_X:-}" ]; then
  scripts/setup.sh
  scripts/build.sh
  mkdir -p "$out"
  export PACKAGE_CHECK_INSIDE_X=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$out"
fi
out=$(cd "$out" && pwd)

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

# ---- the package and the install layout --------------------------------------------------------
rm -f build/brinewick_*.deb
(cd build && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls build/brinewick_*.deb)
DESTDIR="$work/destdir" cmake --install build --prefix /usr >/dev/null

id=$(sed -n 's/^set(BRINEWICK_APP_ID "\(.*\)")$/\1/p' CMakeLists.txt)
expected=(
  usr/games/brinewick
  usr/share/games/brinewick/Data/GUI.xml
  usr/share/games/brinewick/Data/Settings.xml
  usr/share/games/brinewick/Fonts/DejaVu-LICENSE.txt
  "usr/share/applications/$id.desktop"
  "usr/share/metainfo/$id.metainfo.xml"
  usr/share/man/man6/brinewick.6.gz
  usr/share/doc/brinewick/copyright
  usr/share/doc/brinewick/DejaVu-fonts-LICENSE.txt
)
for size in 16 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${expected[@]}"; do
  [ -f "$work/destdir/$f" ] || fail "the install lacks $f"
done
for size in 16 32 48 64 128 256; do
  identify -format '%w %h %[channels]\n' "$work/destdir/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" |
    grep -q "^$size $size srgba" || fail "the ${size}-pixel icon is not a ${size} × ${size} picture with alpha"
done
[ -x "$work/destdir/usr/games/brinewick" ] || fail "the program is not executable"
# The generator is a build tool; nothing goes outside the prefix's games/ and share/.
stray=$(cd "$work/destdir" && find . -type f ! -path './usr/games/*' ! -path './usr/share/*')
[ -z "$stray" ] || fail "files outside games/ and share/: $stray"
[ ! -e "$work/destdir/usr/bin/brinewick-content" ] || fail "the content generator is installed"

# The package holds the same files as the install, and says what a Debian game says.
(cd "$work/destdir" && find . -type f | sed 's|^\./||' | sort) >"$work/installed.txt"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >"$work/packaged.txt"
diff -u "$work/installed.txt" "$work/packaged.txt" >&2 || fail "the package and the install differ"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package's section is not games"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libopenal1 libvorbisfile3 libtinyxml2 libepoxy0 libgl1; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done

# ---- the desktop's files -----------------------------------------------------------------------
desktop="$work/destdir/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx 'StartupWMClass=Brinewick' "$desktop" || fail "the desktop entry does not name the window class"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/destdir/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "the AppStream metadata is not valid"; }
fi
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$work/destdir/usr/share/man/man6/brinewick.6.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "the manual page has faults: $man_warnings"

# ---- the packaged game, played -----------------------------------------------------------------
# Unpacked elsewhere than its prefix: it finds its data from its own folder.
dpkg-deb -x "$deb" "$work/unpacked"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
program="$work/unpacked$exec_line"
[ -x "$program" ] || fail "the Exec line $exec_line names no program in the package"
find "$work/unpacked" -printf '%P %s %T@\n' | sort >"$work/tree-before.txt"
mkdir -p "$work/home" "$work/elsewhere"
settings="$work/home/.local/share/brinewick/Settings.xml"
(cd "$work/elsewhere" && exec env -u XDG_DATA_HOME HOME="$work/home" LP_NUM_THREADS=${LP_NUM_THREADS:-2} \
   "$program" --windowed >"$out/game.log" 2>&1) &
pid=$!
alive() { kill -0 "$pid" 2>/dev/null || { cat "$out/game.log" >&2; fail "the game ended early"; }; }

window=""
for _ in $(seq 1 120); do
  alive
  window=$(xdotool search --class '^Brinewick$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || fail "no window of class Brinewick appeared"
[ "$(xdotool getwindowname "$window")" = Brinewick ] || fail "the window is not titled Brinewick"
[ -f "$settings" ] || fail "the first start made no $settings"

# The login takes a name once loading is over and its window has slid in; keys that come
# earlier may be lost, so the name is typed again until a profile other than "default" is the
# current one in the file.
logged_in=0
sleep 6
import -window root "$out/login.png" 2>/dev/null || true
for _ in $(seq 1 20); do
  alive
  xdotool key --window "$window" --delay 80 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace \
    t e s t e r Return 2>/dev/null || true
  sleep 2
  current=$(sed -n 's/.*<Settings>\([^<]*\)<.*/\1/p' "$settings" 2>/dev/null | tr -d '[:space:]')
  if [ -n "$current" ] && [ "$current" != default ] && grep -q "<Profile>$current" "$settings"; then
    logged_in=1
    break
  fi
done
import -window root "$out/logged-in.png" 2>/dev/null || true
[ "$logged_in" = 1 ] || fail "the login did not take the name (see $out/login.png, $out/logged-in.png)"

kill -TERM "$pid"  # the desktop's request to end: the game quits as from its close button
code=0
for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
wait "$pid" || code=$?
pid=""
[ "$code" = 0 ] || { cat "$out/game.log" >&2; fail "the game ended with exit code $code"; }

# It wrote its profile and nothing else: not into its own tree, not elsewhere in HOME.
find "$work/unpacked" -printf '%P %s %T@\n' | sort >"$work/tree-after.txt"
diff -u "$work/tree-before.txt" "$work/tree-after.txt" >&2 || fail "the game changed its installed files"
written=$(cd "$work/home" && find . -type f ! -path './.local/share/brinewick/Settings.xml')
[ -z "$written" ] || fail "the game wrote outside its XDG folder: $written"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into the folder it was started from"
echo "package check: $(basename "$deb") ($(dpkg-deb -f "$deb" Installed-Size) KiB installed) is laid out, valid and plays; screenshots in $out"
