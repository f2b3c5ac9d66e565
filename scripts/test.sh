#!/usr/bin/env bash
# Builds Torvane and runs every test: the release build, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then the ThreadSanitizer
# build with the test programs where threads meet (tests/CMakeLists.txt lists
# them). Needs no display and no sound card.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cd "$root"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs="$(nproc)"

echo "== release build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

data="$root/build/release/data"
for preset in asan tsan; do
  echo "== $preset build"
  cmake --preset "$preset" -DTORVANE_PREBUILT_DATA="$data" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "== all tests passed"
