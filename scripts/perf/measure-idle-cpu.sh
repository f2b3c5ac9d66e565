#!/bin/sh
# CPU use of the real game idling in the main menu, in a window under Xvfb,
# with SDL's real backend (SDL_AUDIODRIVER=dummy: Xvfb has no sound card).
#
#   scripts/perf/measure-idle-cpu.sh [BINARY] [DATA] [MODE] [SECONDS]
#
# The game plays in its own folder (the data linked in, "game.ini" copied with
# the screen mode set). After start-up a click leaves the start-up picture; the pointer rests outside the menu items. Keep SHOT to check that
# the menu, not the start-up picture, was on show. Once the menu has run for
# SETTLE seconds, utime + stime of every thread of the game (/proc/PID/task/*/stat)
# and of the X server are read, SECONDS later again, and each difference is
# given as a share of one core. Thread names tell the game thread (the second
# thread of the process, started by the window once resources are up) from the
# window thread (the main thread: SDL events, texture upload and presenting),
# SDL's audio thread and Mesa's software rasteriser threads (llvmpipe-N).
# SHOT=PATH writes a picture of the screen at the end of the measurement.
set -eu
binary=$(realpath "${1:-build/release/src/torvane}")
data=$(realpath "${2:-build/release/data}")
mode=${3:-1}
seconds=${4:-25}
settle=${SETTLE:-5}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$binary" "$data" "$mode" "$seconds"
fi

. "$(dirname "$0")/game-folder.sh"
make_game_folder "$data" "$mode" idle

cd "$folder"
SDL_AUDIODRIVER=dummy "$binary" --window >game.out 2>game.err &
pid=$!
# A click leaves the start-up picture as a key does, and needs no keyboard
# focus (there is no window manager). The game forgets input that comes
# while it is still loading, so click once a second until the window's
# top-left corner is no longer the start-up picture's white; the pointer then
# rests there, away from the menu items.
window=
for i in $(seq 30); do
  sleep 1
  window=$(xdotool search --onlyvisible --name '^Torvane$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] || continue
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # "light" for the start-up picture's near-white, "dark" before anything is shown.
  shade=$(import -window root -crop "1x1+$((X + 60))+$((Y + 60))" -depth 8 txt:- | tail -1 |
    sed 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/' |
    awk '{ m = $1; if ($2 < m) m = $2; if ($3 < m) m = $3; M = $1; if ($2 > M) M = $2; if ($3 > M) M = $3;
           print (m >= 230) ? "light" : (M <= 10 ? "dark" : "picture") }')
  [ "$shade" = picture ] && break
  xdotool mousemove --window "$window" 8 8 click 1
done
sleep "$settle"

xpid=$(pgrep -x Xvfb -n || true)
snapshot() {  # tid name ticks, one line per thread; then the X server
  for t in /proc/$pid/task/*; do
    tid=$(basename "$t")
    awk -v tid="$tid" '{ s = $0; sub(/^.*\) /, "", s); split(s, f, " ");
      n = $0; sub(/^[^(]*\(/, "", n); sub(/\).*$/, "", n); gsub(/ /, "_", n);
      print tid, n, f[12] + f[13] }' "$t/stat"
  done
  [ -n "$xpid" ] && awk '{ s = $0; sub(/^.*\) /, "", s); split(s, f, " "); print "X", "Xvfb", f[12] + f[13] }' "/proc/$xpid/stat"
}
snapshot >before.txt
sleep "$seconds"
snapshot >after.txt
# SHOT=PATH keeps a picture of the screen, to see that the menu was on show.
[ -z "${SHOT:-}" ] || import -window root "$SHOT"
hwm=$(awk '/VmHWM/ { print $2 }' /proc/$pid/status)
renderer=$(grep -o 'llvmpipe\|softpipe' /proc/$pid/maps 2>/dev/null | head -1 || true)
[ -n "$renderer" ] || renderer=$(grep -o 'swrast_dri\|kms_swrast_dri' /proc/$pid/maps 2>/dev/null | head -1 || true)

echo "mode $mode, ${seconds} s in the main menu after ${settle} s settling; peak RSS (VmHWM) ${hwm} kB; GL in process: ${renderer:-none}"
clk=$(getconf CLK_TCK)
# The game thread is the last thread the process starts (once the window,
# the renderer and the sound are up) and carries the process's own name.
gamethread=$(awk -v self="$(basename "$binary" | cut -c1-15)" '$2 == self && $1 != "X" && $1 + 0 > t + 0 { t = $1 } END { print t }' after.txt)
awk -v clk="$clk" -v secs="$seconds" -v game="$pid" -v gamethread="$gamethread" '
  NR == FNR { before[$1] = $3; name[$1] = $2; next }
  { d = $3 - before[$1]; pct = 100.0 * d / clk / secs;
    role = $2;
    if ($1 == game) role = "window thread (SDL events, upload, present)";
    else if ($1 == "X") role = "X server (Xvfb, other process)";
    else if ($2 ~ /^llvmpipe/) role = "Mesa software rasteriser";
    else if ($2 ~ /^SDLAudio/) role = "SDL audio";
    else if ($1 == gamethread) role = "game thread (the menu: drawing, sparks, sound mixing calls)";
    else if (d == 0) role = "idle helper thread";
    printf "  %-8s %-16s %6.2f %%  %s\n", $1, $2, pct, role;
    if ($1 != "X") total += pct }
  END { printf "  process total          %6.2f %% of one core\n", total }' before.txt after.txt

xdotool key Escape || true
sleep 2
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
