#!/usr/bin/env python3
"""Start-up time of the real game binary, headless: from the start of the
process to the main menu's first picture, over several runs.

Each run plays in its own game folder (the generated data linked in, "game.ini"
copied with the screen mode set) as

    torvane --headless --frames 5 --input in.txt --shot 3:menu.png --shot 4:next.png

The input presses Space on the start-up picture ("press any key"), as a player
would. Presented frame 3 is the first picture of the main menu (frames 0 and 1
are the start-up picture's own flips, frame 2 the menu's first flip, which
still shows the start-up picture). The moment the game finished writing
menu.png (its modification time) marks that picture; the next frame's picture
is written one frame later, so the gap between the two files is the cost of
one PNG write (plus one menu frame), which is taken off.

    startup = mtime(menu.png) - process start - (mtime(next.png) - mtime(menu.png))
    shutdown and exit = process end - mtime(next.png)
    cpu = user + system time of the whole run (os.wait4)

Headless, the game's deliberate waits (Sleep) run on the virtual clock and cost
nothing, so the figure is the loading work itself.

    scripts/perf/measure-startup.py --binary build/release/src/torvane \
        --data build/release/data --mode 1 --runs 11 [--core 1]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_folder import make_game_folder  # noqa: E402


def game_folder(data, mode):
    folder = make_game_folder(data, mode, "startup")
    with open(os.path.join(folder, "in.txt"), "w") as f:
        f.write("2.5 key 0x20 down\n2.6 key 0x20 up\n")
    return folder


def one_run(binary, folder, core):
    for name in ("menu.png", "next.png"):
        path = os.path.join(folder, name)
        if os.path.exists(path):
            os.remove(path)
    cmd = [os.path.abspath(binary), "--headless", "--frames", "5", "--input", "in.txt",
           "--shot", "3:menu.png", "--shot", "4:next.png"]
    if core is not None:
        cmd = ["taskset", "-c", str(core)] + cmd
        # taskset execs the game: its own start is small and the same in every run
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    start = time.time_ns()
    proc = subprocess.Popen(cmd, cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    end = time.time_ns()
    proc.returncode = os.waitstatus_to_exitcode(status)
    stderr = proc.stderr.read()
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"run failed ({proc.returncode}): {stderr.decode(errors='replace')}")
    menu = os.stat(os.path.join(folder, "menu.png")).st_mtime_ns
    following = os.stat(os.path.join(folder, "next.png")).st_mtime_ns
    png = following - menu
    return {"startup": (menu - start - png) / 1e6, "png": png / 1e6, "shutdown": (end - following) / 1e6,
            "total": (end - start) / 1e6, "cpu": (usage.ru_utime + usage.ru_stime) * 1e3}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default="build/release/src/torvane")
    ap.add_argument("--data", default="build/release/data")
    ap.add_argument("--mode", type=int, default=1, help="screen mode 0..3 (320x240 .. 1024x768)")
    ap.add_argument("--runs", type=int, default=11)
    ap.add_argument("--core", type=int, default=None, help="pin the game to this core")
    args = ap.parse_args()
    folder = game_folder(args.data, args.mode)
    try:
        one_run(args.binary, folder, args.core)  # the first run warms the page cache
        runs = [one_run(args.binary, folder, args.core) for _ in range(args.runs)]
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print(f"mode {args.mode}, {args.runs} runs (after one warm-up run), milliseconds:")
    # cpu: user + system time of the whole run (start-up, two PNG writes, shutdown),
    # which a shared machine does not stretch as it stretches wall time.
    for key in ("startup", "png", "shutdown", "total", "cpu"):
        values = sorted(r[key] for r in runs)
        print(f"  {key:9s} median {statistics.median(values):7.1f}   min {values[0]:7.1f}   max {values[-1]:7.1f}")


if __name__ == "__main__":
    main()
