#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and be tested. Idempotent and quick
# when everything is present; needs root (or sudo) only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libepoxy-dev libgl-dev libtinyxml2-dev libopenal-dev libvorbis-dev
  libfreetype-dev fonts-dejavu-core libsquish-dev
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxfixes-dev
  xvfb xauth libgl1-mesa-dri libegl-dev xdotool imagemagick sox
  clang libclang-rt-14-dev  # the libFuzzer targets of tests/fuzz
  dpkg-dev desktop-file-utils appstream man-db  # the package: shlibdeps and the checks of scripts/package-check.sh
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
