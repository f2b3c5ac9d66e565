#!/bin/sh
# How the effects and the music sound together in a real game: one round
# between computer players rendered headless with --audio-out four times,
#   effects: the game's music.ini, the music files left out (effects only)
#   music:   music.ini 0,M,0 (the music alone at the game's level M)
#   full:    the game's music.ini
#   top:     music.ini 99,99,99
# (the same game each time, to the sample), then compared by loudness with
# torvane-tools mix, and the bank's loudness table.
#
#   scripts/perf/measure-mix.sh [BUILD] [DATA] [PLAYERS] [SEED] [TOOLS]
#   (default: build/release build/release/data hard,hard,normal,normal,easy 7)
set -eu
build=$(realpath "${1:-build/release}")
data=$(realpath "${2:-$build/data}")
players=${3:-hard,hard,normal,normal,easy}
seed=${4:-7}
binary=$build/src/torvane
tools=$(realpath "${5:-$build/tools/torvane-tools/torvane-tools}")

. "$(dirname "$0")/game-folder.sh"
make_game_folder "$data" 1 mix
cd "$folder"
ini=$(od -An -tu1 "$data/music.ini" | tr -s ' ' | sed 's/^ //')
set -- $ini
echo "music.ini of the data: $1/$2/$3; game: --new-game $players --seed $seed --rounds 1"

render() {  # NAME MUSIC_INI_OCTAL [FILES LEFT OUT...]
  name=$1 bytes=$2
  shift 2
  mkdir "$name"
  for f in "$folder"/*; do
    case " music.ini game.ini $* " in *" $(basename "$f") "*) continue ;; esac
    [ -d "$f" ] || ln -s "$(readlink -f "$f")" "$name/"
  done
  cp game.ini "$name/"
  printf "$bytes" >"$name/music.ini"
  (cd "$name" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$binary" --headless --new-game "$players" \
    --seed "$seed" --rounds 1 --summary s.json --audio-out out.wav >/dev/null 2>&1)
}
octal() { printf '\\%03o' "$@"; }
render effects "$(octal "$1" "$2" "$3")" data1.ddm data2.ddm data3.ddm data5.ddm
render music "$(octal 0 "$2" 0)"
render full "$(octal "$1" "$2" "$3")"
render top "$(octal 99 99 99)"

# An explosion's loudest window at the game's effects volume, less a dB and
# a half for the 100 ms windows: the loudest moments from there up are
# explosions (and bigger).
quietest=$("$tools" bank loudness "$data/sound.sdf" | awk '$1 == 13 || $1 == 14 || $1 == 15 || $1 == 19 || $1 == 20 { print $2 }' | sort -n | head -1)
floor=$(awk -v q="$quietest" -v e="$1" 'BEGIN { printf "%.1f", q + (e * 100 - 10000) / 100 - 1.5 }')
echo
echo "== every audible effect (from -45 LUFS), full mix at $1/$2/$3"
"$tools" mix effects/out.wav music/out.wav full/out.wav
echo
echo "== explosions (from $floor LUFS)"
"$tools" mix --events "$floor" effects/out.wav music/out.wav | tail -1
echo
echo "== full mix at 99/99/99"
"$tools" mix effects/out.wav music/out.wav top/out.wav | tail -1
echo
echo "== the bank"
"$tools" bank loudness "$data/sound.sdf"
