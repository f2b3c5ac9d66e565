#!/bin/sh
# Peak resident memory (Maximum resident set size of /usr/bin/time -v) of the
# real game, headless, at a screen mode, RUNS times each:
#   menu:  start-up, then the main menu for 600 presented frames (10 s of game time)
#   round: --new-game hard,easy --rounds 1: start-up, a whole round between two
#          computer players on a catalogue landscape, to its end
#
#   scripts/perf/measure-memory.sh [BINARY] [DATA] [MODE] [RUNS]
set -eu
binary=$(realpath "${1:-build/release/src/torvane}")
data=$(realpath "${2:-build/release/data}")
mode=${3:-3}
runs=${4:-3}

. "$(dirname "$0")/game-folder.sh"
make_game_folder "$data" "$mode" memory
printf '2.5 key 0x20 down\n2.6 key 0x20 up\n' >"$folder/in.txt"
cd "$folder"

peak() {  # the command's peak RSS in kB
  /usr/bin/time -v "$@" 2>time.txt >/dev/null || { cat time.txt >&2; exit 1; }
  awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
menu=$(for i in $(seq "$runs"); do peak "$binary" --headless --frames 600 --input in.txt; done | tr '\n' ' ')
round=$(for i in $(seq "$runs"); do peak "$binary" --headless --new-game hard,easy --rounds 1 --summary s.json; done | tr '\n' ' ')
echo "mode $mode, peak RSS in kB over $runs runs"
echo "  menu:  $menu -> median $(echo $menu | tr ' ' '\n' | median)"
echo "  round: $round -> median $(echo $round | tr ' ' '\n' | median)"
