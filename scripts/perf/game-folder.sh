# Sourced by the measuring scripts: makes a game folder of its own in $folder
# (removed when the script ends), with the data linked in and "game.ini"
# copied with its screen mode byte set.
#   make_game_folder DATA MODE NAME
make_game_folder() {
  folder=$(mktemp -d "/tmp/torvane_$3_XXXXXX")
  trap 'rm -rf "$folder"' EXIT
  for f in "$1"/*; do
    [ "$(basename "$f")" = game.ini ] || ln -s "$f" "$folder/"
  done
  python3 - "$1/game.ini" "$folder/game.ini" "$2" <<'PY'
import sys
b = bytearray(open(sys.argv[1], "rb").read()); b[0] = int(sys.argv[3]); open(sys.argv[2], "wb").write(b)
PY
}
