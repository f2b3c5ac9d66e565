#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need.
# Silent when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format pkg-config
  libsdl2-dev libsdl2-ttf-dev libx11-dev libwayland-dev fonts-liberation2
  libopenmpt-dev libsndfile1-dev libebur128-dev libcairo2-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libenet-dev
  xvfb xauth python3
  # The tests of the game on Wayland (tests/app/e2e/wayland_test.cpp): a
  # compositor without a seat, one that dies, the picture in its screenshot.
  weston
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
