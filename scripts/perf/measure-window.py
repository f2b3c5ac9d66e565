#!/usr/bin/env python3
"""What the game costs with a real window, for each way of presenting its
picture: launch to the first picture and to the first interactive one,
resident memory and CPU at the idle main menu, and both in a battle between
three computer players.

Each run starts an X server of its own (Xvfb, no window manager, 1920x1080),
plays in its own game folder (the data linked in, "game.ini" copied with the
screen mode set: 640 x 480 by default, so the window is 1280 x 960) and starts

    torvane --window --renderer R                 (the menu)
    torvane --window --renderer R --new-game hard,hard,hard --seed 7   (a battle)

with SDL_AUDIODRIVER=dummy (Xvfb has no sound card; the dummy driver still
calls the game's mixing in real time).

- first picture: from the launch to the moment the window shows something
  other than black on the row of the start-up picture's "loading" caption;
  interactive: to the moment that row changes to "press any key" (the game
  then takes a key). The row is read through XGetImage every 5 ms.
- menu: a key leaves the start-up picture; the pointer rests in the window's
  top-left corner, away from the menu's items. After SETTLE seconds, VmRSS
  is read and utime + stime of the whole process (every thread) over SECONDS.
- battle: the same, from SETTLE seconds after the round's first picture
  (a new game from the command line starts at once, without a key).
CPU is given for the whole process and by thread: the game thread (with any
helper threads), the window thread (the main one: SDL events, converting or
uploading, presenting), SDL's audio thread (the game's mixing and music) and
Mesa's rasteriser threads (llvmpipe, with OpenGL only).
The X server's own CPU is given beside the game's: with a software path it
copies the window's rows; the goals are the game's.

    scripts/perf/measure-window.py [--binary B] [--data D] [--renderer gl software]
        [--runs 3] [--seconds 20] [--settle 5] [--mode 1] [--shots DIR]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xwin  # noqa: E402
from game_folder import make_game_folder  # noqa: E402

CLK = os.sysconf("SC_CLK_TCK")


def start_x_server(size):
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{size}x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        display = f.readline().strip()
    if not display:
        sys.exit("measure-window: Xvfb did not start")
    return proc, ":" + display


def game_folder(data, mode):
    folder = make_game_folder(data, mode, "window")
    return folder


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def status_kb(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


class Game:
    def __init__(self, args, display, folder, renderer, extra):
        self.env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        self.env.pop("TORVANE_RENDERER", None)
        self.dpy = None
        for _ in range(50):
            self.dpy = xwin.xlib.XOpenDisplay(display.encode())
            if self.dpy:
                break
            time.sleep(0.1)
        if not self.dpy:
            sys.exit("measure-window: cannot open " + display)
        cmd = [os.path.abspath(args.binary), "--window"] + (["--renderer", renderer] if renderer != "default" else [])
        cmd += extra
        self.start = time.monotonic()
        self.proc = subprocess.Popen(cmd, cwd=folder, env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE)

    def window(self, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            w = xwin.find_window(self.dpy, "Torvane")
            if w is not None:
                return xwin.geometry(self.dpy, w)
            time.sleep(0.005)
        self.fail("no window")

    def row(self, geo, picture_y, picture_h):
        x, y, w, h = geo
        wy = y + picture_y * h // picture_h
        raw = xwin.grab_raw(self.dpy, x, wy, w, 2)
        return raw

    def wait_for_pictures(self, picture_h, timeout=30):
        """Seconds from the launch to the first picture and to the first
        interactive one (the caption row changes to "press any key")."""
        geo = self.window()
        caption_y = picture_h * 4 // 5 + 50
        first = None
        seen = None
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            raw = self.row(geo, caption_y, picture_h)
            now = time.monotonic() - self.start
            if first is None:
                if any(b for i, b in enumerate(raw) if i % 4 != 3):
                    first, seen = now, raw
            elif raw != seen:
                return first, now
            time.sleep(0.005)
        self.fail("the start-up picture did not change to the ready picture")

    def threads(self):
        """Ticks of the window thread (the main one), SDL's audio thread and
        the other threads (the game thread, helpers)."""
        out = {"window": 0, "audio": 0, "game": 0, "rasteriser": 0}
        for tid in os.listdir(f"/proc/{self.proc.pid}/task"):
            try:
                with open(f"/proc/{self.proc.pid}/task/{tid}/stat") as f:
                    stat = f.read()
            except OSError:
                continue
            name = stat[stat.index("(") + 1:stat.rindex(")")]
            fields = stat.rsplit(")", 1)[1].split()
            if int(tid) == self.proc.pid:
                role = "window"
            elif name.startswith("SDLAudio"):
                role = "audio"
            elif name.startswith("llvmpipe"):
                role = "rasteriser"
            else:
                role = "game"
            out[role] += int(fields[11]) + int(fields[12])
        return out

    def cpu_over(self, seconds, x_pid):
        t0, x0, th0 = cpu_ticks(self.proc.pid), cpu_ticks(x_pid), self.threads()
        time.sleep(seconds)
        t1, x1, th1 = cpu_ticks(self.proc.pid), cpu_ticks(x_pid), self.threads()
        share = {k: 100.0 * (th1[k] - th0[k]) / CLK / seconds for k in th1}
        return 100.0 * (t1 - t0) / CLK / seconds, 100.0 * (x1 - x0) / CLK / seconds, share

    def shot(self, path):
        w, h = xwin.screen_size(self.dpy)
        xwin.write_png(path, w, h, xwin.grab(self.dpy, 0, 0, w, h))

    def fail(self, why):
        self.stop()
        sys.exit(f"measure-window: {why}: {self.proc.stderr.read().decode(errors='replace')}")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        xwin.xlib.XCloseDisplay(self.dpy)


def press(dpy, keysym):
    code = xwin.xlib.XKeysymToKeycode(dpy, xwin.xlib.XStringToKeysym(keysym.encode()))
    xwin.xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
    xwin.xlib.XSync(dpy, 0)
    time.sleep(0.08)
    xwin.xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
    xwin.xlib.XSync(dpy, 0)


def one_run(args, renderer, x_pid, display, folder, index):
    picture_h = {0: 240, 1: 480, 2: 600, 3: 768}[args.mode]
    # The menu.
    g = Game(args, display, folder, renderer, [])
    first, ready = g.wait_for_pictures(picture_h)
    geo = g.window()
    xwin.xtst.XTestFakeMotionEvent(g.dpy, -1, geo[0] + 2, geo[1] + 2, 0)
    press(g.dpy, "space")
    time.sleep(args.settle)
    menu_rss = status_kb(g.proc.pid, "VmRSS")
    menu_cpu, menu_x, menu_threads = g.cpu_over(args.seconds, x_pid)
    if args.shots:
        g.shot(os.path.join(args.shots, f"{renderer}-menu-{index}.png"))
    g.stop()
    # A battle between three computer players.
    g = Game(args, display, folder, renderer, ["--new-game", "hard,hard,hard", "--seed", "7"])
    g.window()
    time.sleep(args.settle + 2)
    battle_rss = status_kb(g.proc.pid, "VmRSS")
    battle_cpu, battle_x, battle_threads = g.cpu_over(args.seconds, x_pid)
    battle_hwm = status_kb(g.proc.pid, "VmHWM")
    if args.shots:
        g.shot(os.path.join(args.shots, f"{renderer}-battle-{index}.png"))
    g.stop()
    return {"first picture s": first, "interactive s": ready, "menu RSS MB": menu_rss / 1024,
            "menu CPU %": menu_cpu, "  game thread %": menu_threads["game"],
            "  window thread %": menu_threads["window"], "  SDL audio %": menu_threads["audio"],
            "  Mesa rasteriser %": menu_threads["rasteriser"],
            "menu X server CPU %": menu_x, "battle RSS MB": battle_rss / 1024,
            "battle peak RSS MB": battle_hwm / 1024, "battle CPU %": battle_cpu,
            "  game thread % ": battle_threads["game"], "  window thread % ": battle_threads["window"],
            "  SDL audio % ": battle_threads["audio"], "  Mesa rasteriser % ": battle_threads["rasteriser"],
            "battle X server CPU %": battle_x}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default="build/release/src/torvane")
    ap.add_argument("--data", default="build/release/data")
    ap.add_argument("--renderer", nargs="+", default=["gl", "software"],
                    help="gl, software, auto, or default (no --renderer: a build from before the option)")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--settle", type=float, default=5)
    ap.add_argument("--mode", type=int, default=1, help="screen mode 0..3 (320x240 .. 1024x768)")
    ap.add_argument("--screen", default="1920x1080")
    ap.add_argument("--shots", help="a folder for a screenshot of each menu and battle")
    args = ap.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    server, display = start_x_server(args.screen)
    folder = game_folder(args.data, args.mode)
    try:
        for renderer in args.renderer:
            runs = [one_run(args, renderer, server.pid, display, folder, i) for i in range(args.runs)]
            print(f"renderer {renderer}, mode {args.mode}, {args.runs} runs: median (min-max)")
            for key in runs[0]:
                values = sorted(r[key] for r in runs)
                print(f"  {key:22s} {statistics.median(values):8.2f}   ({values[0]:.2f}-{values[-1]:.2f})")
            sys.stdout.flush()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
