#!/usr/bin/env bash
# Builds Torvane if needed, generates its data folder and starts the game.
#   scripts/run.sh            full screen
#   scripts/run.sh --window   in a window
# Any other options are passed to the game (see README.md).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release --target torvane data
cd "$root/build/release/data"
exec "$root/build/release/src/torvane" "$@"
