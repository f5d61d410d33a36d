#!/usr/bin/env python3
"""Keeps lib/ in one direction.

docs/layers.txt names lib/'s folders from the bottom up, one level a line (folders on one
line are peers). A source file of lib/ (tests aside) may include its own folder, a folder
on a lower line and anything outside lib/; an include that reaches a higher line, a folder
missing from the order file, or two peers that include each other is reported, and the
check exits 1.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository this script lives in)
"""
import os
import re
import sys

SOURCES = (".h", ".hpp", ".cpp", ".c", ".inc", ".y")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def read_levels(path):
    levels = {}
    with open(path, encoding="utf-8") as f:
        names = [line.split("#")[0].split() for line in f]
    for n, line in enumerate(l for l in names if l):
        for name in line:
            levels[name] = n
    return levels


def lib_includes(lib):
    """(file, line number, own folder, included folder, include text) for every include of lib/."""
    for folder in sorted(os.listdir(lib)):
        top = os.path.join(lib, folder)
        if not os.path.isdir(top):
            continue
        for root, dirs, files in os.walk(top):
            dirs[:] = sorted(d for d in dirs if d != "tests")
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(root, name)
                with open(path, errors="replace") as f:
                    for i, text in enumerate(f, 1):
                        m = INCLUDE.match(text)
                        if m:
                            yield path, i, folder, m.group(1).split("/")[0], m.group(1)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    lib = os.path.join(root, "lib")
    levels = read_levels(os.path.join(root, "docs", "layers.txt"))
    folders = {d for d in os.listdir(lib) if os.path.isfile(os.path.join(lib, d, "CMakeLists.txt"))}
    faults = [f"{d}: a folder of lib/ missing from docs/layers.txt" for d in sorted(folders - levels.keys())]
    peers = set()
    for path, line, own, target, text in lib_includes(lib):
        if own not in levels or target not in levels or target == own:
            continue
        if levels[target] > levels[own]:
            faults.append(f"{os.path.relpath(path, root)}:{line}: {own} includes {text}, a higher level")
        elif levels[target] == levels[own]:
            peers.add((own, target))
    faults += [f"{a} and {b} include each other" for a, b in sorted(peers) if a < b and (b, a) in peers]
    for fault in faults:
        print(fault)
    print(f"lib/ layers: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
