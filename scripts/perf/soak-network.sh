#!/usr/bin/env bash
# A soak of network games: GAMES games of three headless processes on the
# loopback address, each ROUNDS rounds: the host's seat is a hard computer
# player run by every computer alike, the two others are taken by joining
# players who idle (their turns run out), so the computer player and the turn
# timer play the rounds.
# Meant for the ASan+UBSan build: every process must end with status 0, say
# nothing of a sanitizer, and all three state dumps must agree apart from what
# is each computer's own.
#
#   scripts/perf/soak-network.sh [BINARY] [DATA] [GAMES] [ROUNDS]
#   (defaults: build/asan/src/torvane build/release/data 5 1)
# The idle players' rounds run until their time is out, longer than the
# run's limit allows for each of two rounds: a game is one round.
set -euo pipefail

binary=$(realpath "${1:-build/asan/src/torvane}")
data=$(realpath "${2:-build/release/data}")
games=${3:-5}
rounds=${4:-1}
work=$(mktemp -d)
# Kept when a game failed, to look at.
trap '[ "${failed:-1}" = 0 ] && rm -rf "$work" || echo "the games are in $work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

folder() {
  mkdir -p "$1"
  for f in "$data"/*; do ln -s "$f" "$1/$(basename "$f")"; done
  rm -f "$1/game.ini" "$1/name.ini" "$1/options.txt"
  printf '\x00\x00\x01\x01\x01\x00\x00\x96' >"$1/game.ini"
}

# The dump without the messages each computer showed, for comparing computers
# (everything else, the view and the pointer too, is shared in lockstep).
shared() {
  python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); d.pop("messages", None); print(json.dumps(d, sort_keys=True))' "$1"
}

failed=0
start=$(date +%s)
for g in $(seq 1 "$games"); do
  dir="$work/game$g"
  for i in 0 1 2; do folder "$dir/c$i"; done
  (cd "$dir/c0" && timeout 900 "$binary" --headless --host 0 --new-game hard,remote,remote --seed "$g" \
    --rounds "$rounds" --dump-state dump.json >out.txt 2>err.txt; echo $? >rc) &
  port=""
  for _ in $(seq 1 200); do
    port=$(sed -n 's/.*hosting on port \([0-9]*\).*/\1/p' "$dir/c0/err.txt" "$dir/c0/out.txt" 2>/dev/null | head -1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    echo "game $g: the host did not say its port"
    failed=$((failed + 1))
    wait
    continue
  fi
  for i in 1 2; do
    (cd "$dir/c$i" && timeout 900 "$binary" --headless --join "127.0.0.1:$port" --name "P$i" --rounds "$rounds" \
      --dump-state dump.json >out.txt 2>err.txt; echo $? >rc) &
  done
  wait
  ok=1
  for i in 0 1 2; do
    rc=$(cat "$dir/c$i/rc" 2>/dev/null || echo "unknown (no status written)")
    if [ "$rc" != 0 ] || grep -qE "ERROR: AddressSanitizer|runtime error|LeakSanitizer" "$dir/c$i/err.txt"; then
      echo "game $g, computer $i: status $rc"
      tail -5 "$dir/c$i/err.txt"
      ok=0
    fi
  done
  if [ $ok = 1 ]; then
    a=$(shared "$dir/c0/dump.json")
    for i in 1 2; do
      [ "$(shared "$dir/c$i/dump.json")" = "$a" ] || { echo "game $g: computer $i's state differs"; ok=0; }
    done
  fi
  [ $ok = 1 ] || failed=$((failed + 1))
  echo "game $g: $([ $ok = 1 ] && echo ok || echo FAILED) ($(($(date +%s) - start)) s so far)"
done
echo "$games games of $rounds rounds, three computers each: $failed failed, $(($(date +%s) - start)) s"
[ "$failed" = 0 ]
