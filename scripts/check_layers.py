#!/usr/bin/env python3
"""Checks the layer rule from the include lines: a folder of src/ includes only
itself and the folders below it, and only the program's main (and the tests of
a backend) include a window backend. Prints every include that breaks the rule
with its file and line; exits 1 when there is one.

usage: check_layers.py SRC_DIR [TESTS_DIR BENCH_DIR]
"""
import pathlib
import re
import sys

# From the bottom up.
LAYERS = ["platform", "net", "state", "audio", "gfx", "landscape", "combat", "view", "screens", "game", "app"]
BACKENDS = ("platform/sdl/", "platform/headless/")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def layer_of(include):
    first = include.split("/", 1)[0]
    return first if first in LAYERS and "/" in include else None


def check_source(src):
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(src).as_posix()
        own = rel.split("/", 1)[0]
        in_backend = rel.startswith(BACKENDS)
        for number, inc in includes(path):
            target = layer_of(inc)
            if target is None:
                continue
            if LAYERS.index(target) > LAYERS.index(own):
                faults.append(f"src/{rel}:{number}: {own}/ includes {inc}, a layer above it")
            elif inc.startswith(BACKENDS) and rel != "app/main.cpp" and not (
                    in_backend and inc.startswith(rel.rsplit("/", 1)[0] + "/")):
                faults.append(f"src/{rel}:{number}: only the program's main includes a backend ({inc})")
    return faults


def check_users(root, name):
    """Tests and benchmarks drive the game headless: no window backend, except
    in the tests of that backend (tests/platform/sdl/)."""
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(root).as_posix()
        for number, inc in includes(path):
            if inc.startswith("platform/sdl/") and not rel.startswith("platform/sdl/"):
                faults.append(f"{name}/{rel}:{number}: links the window backend ({inc})")
    return faults


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    faults = check_source(pathlib.Path(argv[1]))
    for extra, name in zip(argv[2:], ("tests", "bench")):
        faults += check_users(pathlib.Path(extra), name)
    for fault in faults:
        print(fault)
    if not faults:
        print("every include runs downward")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
