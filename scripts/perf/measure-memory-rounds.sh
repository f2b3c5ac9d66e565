#!/bin/sh
# Peak resident memory (Maximum resident set size of /usr/bin/time -v) of the
# real game, headless, after whole games of 1 and of more rounds between two
# computer players (--new-game hard,easy --seed 1 --rounds R): memory that
# grows with every round shows as the difference. Each round changes the
# music three times (intro, battle, store).
#
#   scripts/perf/measure-memory-rounds.sh [BINARY] [DATA] [ROUNDS...]
#   (default: build/release/src/torvane build/release/data 1 20)
set -eu
binary=$(realpath "${1:-build/release/src/torvane}")
data=$(realpath "${2:-build/release/data}")
[ $# -ge 2 ] && shift 2 || shift $#
rounds=${*:-1 20}

. "$(dirname "$0")/game-folder.sh"
make_game_folder "$data" 1 rounds
cd "$folder"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
echo "peak RSS after a game of R rounds, 640 x 480, headless"
for r in $rounds; do
  /usr/bin/time -v "$binary" --headless --new-game hard,easy --seed 1 --rounds "$r" --summary s.json \
    2>time.txt >/dev/null || { cat time.txt >&2; exit 1; }
  kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)
  played=$(python3 -c 'import json; print(json.load(open("s.json"))["roundsPlayed"])')
  echo "  $r rounds ($played played): $kb kB"
done
