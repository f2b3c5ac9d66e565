#!/usr/bin/env python3
"""Plays computer-versus-computer games headless and tabulates their summaries.

Each game runs in its own folder (the generated data linked in, the data's own
"game.ini") as

    torvane --headless --new-game LIST --rounds R --summary summary.json

and must exit 0 with nothing on standard error (a sanitizer build reports
there). The tables go to standard output as Markdown; --json keeps the raw
figures as well.

    play_matches.py --binary build/asan/src/torvane --data build/release/data \\
        --rounds 20 --jobs 2 --out /tmp/matches hard,easy easy,hard,normal ...

With --tabulate-only it plays nothing and tabulates the games already in --out.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import subprocess
import sys
import time

STRENGTHS = ["Easy", "Normal", "Hard"]


def play(binary, data, out, players, rounds, timeout):
    folder = os.path.join(out, players.replace(",", "-"))
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(data):
        target = os.path.join(folder, name)
        if name.startswith(".") or os.path.lexists(target):
            continue
        os.symlink(os.path.abspath(os.path.join(data, name)), target)
    summary = os.path.join(folder, "summary.json")
    if os.path.exists(summary):
        os.remove(summary)
    cmd = [os.path.abspath(binary), "--headless", "--new-game", players, "--rounds", str(rounds),
           "--summary", "summary.json"]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    start = time.monotonic()
    try:
        proc = subprocess.run(cmd, cwd=folder, env=env, capture_output=True, timeout=timeout)
        code, stderr = proc.returncode, proc.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired as e:
        code, stderr = "timeout", (e.stderr or b"").decode("utf-8", "replace")
    seconds = time.monotonic() - start
    with open(os.path.join(folder, "stderr.txt"), "w") as f:
        f.write(stderr)
    data = None
    if os.path.exists(summary):
        with open(summary) as f:
            data = json.load(f)
    return {"players": players, "exit": code, "stderr": stderr, "seconds": seconds, "summary": data}


def collect(out, players):
    """A game played earlier: its summary and standard error as it left them.
    The exit status was not kept; a complete summary stands for 0."""
    folder = os.path.join(out, players.replace(",", "-"))
    data = None
    summary = os.path.join(folder, "summary.json")
    if os.path.exists(summary):
        with open(summary) as f:
            data = json.load(f)
    stderr = ""
    if os.path.exists(os.path.join(folder, "stderr.txt")):
        with open(os.path.join(folder, "stderr.txt")) as f:
            stderr = f.read()
    code = 0 if data and data.get("complete") else "unfinished"
    return {"players": players, "exit": code, "stderr": stderr, "seconds": None, "summary": data}


def pct(n, d):
    return f"{100.0 * n / d:.0f}%" if d else "-"


def tabulate(games):
    rounds = [r for g in games if g["summary"] for r in g["summary"]["rounds"] if r["ending"]]
    lines = []
    endings = collections.Counter(r["ending"] for r in rounds)
    lines.append(f"Rounds played: {len(rounds)}; ended by destruction {endings['destruction']} "
                 f"({pct(endings['destruction'], len(rounds))}), by time {endings['time']} "
                 f"({pct(endings['time'], len(rounds))}).")
    lines.append("")
    lines.append("| Game | Rounds | Destruction | Time | Wins (by player) | Seconds | Exit | Standard error |")
    lines.append("|---|---|---|---|---|---|---|---|")
    for g in games:
        s = g["summary"] or {"rounds": []}
        done = [r for r in s["rounds"] if r["ending"]]
        e = collections.Counter(r["ending"] for r in done)
        wins = collections.Counter(r["winner"] for r in done if r["winner"] is not None)
        n = len(g["players"].split(","))
        win_text = " / ".join(str(wins.get(j, 0)) for j in range(n))
        err = "empty" if not g["stderr"].strip() else f"{len(g['stderr'].splitlines())} lines"
        lines.append(f"| {g['players']} | {len(done)} | {e['destruction']} | {e['time']} | {win_text} | "
                     f"{'-' if g['seconds'] is None else round(g['seconds'])} | {g['exit']} | {err} |")
    lines.append("")
    per = {k: collections.Counter() for k in STRENGTHS}
    for r in rounds:
        for p in r["players"]:
            c = per.get(p["strength"])
            if c is None:
                continue
            c["rounds"] += 1
            c["wins"] += 1 if p["won"] else 0
            c["stood"] += 1 if p["castleStood"] else 0
            c["shots"] += p["shots"]
            c["dealt"] += p["damageDealt"]
            c["taken"] += p["damageTaken"]
            c["self"] += p["selfDamage"]
    lines.append("| Strength | Player-rounds | Wins | Win rate | Castle stood | Shots a round | "
                 "Damage dealt a round | Damage taken a round | Own castle a round |")
    lines.append("|---|---|---|---|---|---|---|---|---|")
    for k in STRENGTHS:
        c = per[k]
        n = c["rounds"]
        if not n:
            continue
        lines.append(f"| {k} | {n} | {c['wins']} | {pct(c['wins'], n)} | {pct(c['stood'], n)} | "
                     f"{c['shots'] / n:.1f} | {c['dealt'] / n:.0f} | {c['taken'] / n:.0f} | {c['self'] / n:.0f} |")
    lines.append("")
    by_count = collections.defaultdict(list)
    for r in rounds:
        by_count[len(r["players"])].append(r)
    lines.append("| Players | Rounds | Destruction | Median frames | Median shots a player |")
    lines.append("|---|---|---|---|---|")
    for n in sorted(by_count):
        rs = by_count[n]
        frames = sorted(r["frames"] for r in rs)
        shots = sorted(p["shots"] for r in rs for p in r["players"])
        d = sum(1 for r in rs if r["ending"] == "destruction")
        lines.append(f"| {n} | {len(rs)} | {d} ({pct(d, len(rs))}) | {frames[len(frames) // 2]} | "
                     f"{shots[len(shots) // 2]} |")
    lines.append("")
    by_round = collections.defaultdict(list)
    for r in rounds:
        by_round[(r["round"] - 1) // 5].append(r)
    lines.append("| Rounds of a game | Rounds | Destruction | Mean upgrade level |")
    lines.append("|---|---|---|---|")
    for k in sorted(by_round):
        rs = by_round[k]
        d = sum(1 for r in rs if r["ending"] == "destruction")
        levels = [p["upgradeLevel"] for r in rs for p in r["players"]]
        lines.append(f"| {5 * k + 1}-{5 * k + 5} | {len(rs)} | {d} ({pct(d, len(rs))}) | "
                     f"{sum(levels) / len(levels):.1f} |")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--rounds", type=int, default=20)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--timeout", type=float, default=4 * 3600)
    ap.add_argument("--json")
    ap.add_argument("--tabulate-only", action="store_true",
                    help="play nothing: tabulate the games already played in --out")
    ap.add_argument("games", nargs="+")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    if a.tabulate_only:
        games = [collect(a.out, p) for p in a.games]
    else:
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            games = list(pool.map(lambda p: play(a.binary, a.data, a.out, p, a.rounds, a.timeout), a.games))
    print(tabulate(games))
    if a.json:
        with open(a.json, "w") as f:
            json.dump(games, f, indent=1)
    failed = [g for g in games if g["exit"] != 0 or g["stderr"].strip()]
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
