#!/usr/bin/env bash
# Pictures of every screen, taken headless at one screen mode: the menu, the
# options, help, credits, the new game setup, a round and its quit question,
# and, after the round, the end-of-round screen and the store.
#
#   tests/screens/e2e/screenshots.sh BUILD_DIR OUT_DIR [MODE]
#
# The players are those of the data folder's "name.ini" with a third one
# made a computer; the run ends in the store after the first round.
#
# MODE is the first byte of "game.ini": 0 = 320 x 240, 1 = 640 x 480 (the
# default), 2 = 800 x 600, 3 = 1024 x 768. The game runs in a copy of the
# build's data folder; the pictures are OUT_DIR/<mode>-<screen>.png.
set -euo pipefail

build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
mode=${3:-1}
case $mode in
  0) W=320 H=240 ;;
  1) W=640 H=480 ;;
  2) W=800 H=600 ;;
  3) W=1024 H=768 ;;
  *) echo "screen mode 0 to 3" >&2; exit 2 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/data/* "$work"/
# Screen mode, retrace wait, no refresh warning, no weather or wind, speed 250.
printf "\\x0${mode}\\x00\\x01\\x00\\x00\\x00\\x00\\xfa" > "$work/game.ini"

t=$((H / 10))
end=17500
item_x=$((W / 4 + 160))
item_y() { echo $((H / 3 - 20 + 54 * $1 + 24)); }
key() { printf '%s key %s down\n%s key %s up\n' "$1" "$2" $(($1 + 2)) "$2"; }
click() { printf '%s mouse %s %s\n%s lbutton down\n%s lbutton up\n' "$1" "$2" "$3" $(($1 + 1)) $(($1 + 3)); }
{
  printf "2.5 key 0x41 down\n2.6 key 0x41 up\n"        # past the start-up wait
  echo "20 mouse $item_x $(item_y 0)"
  click 30 "$item_x" "$(item_y 1)"                   # options
  echo "45 mouse $((33 * (W / 80) + 30)) $((H / 2 + 142))"
  key 60 0x1B
  click 70 "$item_x" "$(item_y 2)"; key 90 0x1B      # help (Escape closes its pages)
  click 100 "$item_x" "$(item_y 3)"; key 120 0x41    # credits
  key 130 0x20                                       # a new game
  key 135 8; key 137 8; key 139 0x4B; key 141 0x49; key 143 0x4D
  click 150 $((3 * (W / 4))) $((8 * t + 22))         # a second player
  click 190 $((3 * (W / 4))) $((8 * t + 22))         # a third
  click 200 $((W / 2)) $((5 * t + 22))               # a computer
  click 206 $((W / 2)) $((7 * t + 22))               # stronger
  echo "215 mouse $((W / 2 + 150)) $((5 * t))"
  click 230 $((W / 4)) $((8 * t + 22))               # start: the round
  key 400 0x1B                                       # the quit question over the battlefield
  key 420 0x4E                                       # no
  # Until the round runs out of time: a key is pressed every 20 frames, so
  # the results close soon after their pause ends; the dollar button is
  # clicked every 30 frames (buying in the store, firing in the round).
  for ((f = 500; f < end; f += 20)); do key "$f" 0x41; done
  for ((f = 505; f < end; f += 30)); do click "$f" $((W / 2)) $((9 * t + 20)); done
} > "$work/in.txt"

shots=(25:menu 50:options 80:help 110:credits 220:setup 380:round 410:quit-round)
# The round ends by time after 16000 frames at speed 250; the end-of-round
# screen and the store follow, at frames that depend on the round.
for ((f = 16200; f < end; f += 50)); do shots+=("$f:after-round-$f"); done
args=()
for s in "${shots[@]}"; do args+=(--shot "${s%%:*}:$out/$mode-${s#*:}.png"); done
(cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/src/torvane" --headless --frames "$end" \
  --input in.txt "${args[@]}")
ls "$out"/"$mode"-*.png
