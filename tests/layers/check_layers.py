#!/usr/bin/env python3
"""Keeps lib/ and editor/ in one direction.

lib/: docs/layers.txt names lib/'s folders from the bottom up, one level a line (folders on
one line are peers). A source file of lib/ may include its own folder, a folder on a lower
line and anything outside lib/; an include that reaches a higher line, a folder missing from
the order file, or two peers that include each other is a fault.

editor/: the rows of the layer table in docs/architecture.md are the map. A row names its
folders in its first cell and the rows it may include in its last (`editor/engine`, or
`engine` for short, `platform/`, `engines/scriptapi`; "everything above" allows every row
above it). Every include of a source file below editor/ is resolved to the file it names;
the row of the includer and the row of the included file must be the same, or the second
must be one the first may include. A folder of editor/ that holds sources but belongs to no
row is a fault too.

Tests, fuzz targets and files outside rows are not counted. The check exits 1 on any fault.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository this script lives in)
"""
import os
import re
import sys

SOURCES = (".h", ".hpp", ".cpp", ".c", ".inc", ".y")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
NOT_COUNTED = {"tests", "fuzz"}


def read_levels(path):
    levels = {}
    with open(path, encoding="utf-8") as f:
        names = [line.split("#")[0].split() for line in f]
    for n, line in enumerate(l for l in names if l):
        for name in line:
            levels[name] = n
    return levels


def source_files(top):
    """Every source file below `top`, tests and fuzz targets aside, in a stable order."""
    for root, dirs, files in os.walk(top):
        dirs[:] = sorted(d for d in dirs if d not in NOT_COUNTED and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield os.path.join(root, name)


def includes(path):
    """(line number, include text) for every include of one file."""
    with open(path, errors="replace") as f:
        for i, text in enumerate(f, 1):
            m = INCLUDE.match(text)
            if m:
                yield i, m.group(1)


def check_lib(root):
    lib = os.path.join(root, "lib")
    levels = read_levels(os.path.join(root, "docs", "layers.txt"))
    folders = {d for d in os.listdir(lib) if os.path.isfile(os.path.join(lib, d, "CMakeLists.txt"))}
    faults = [f"{d}: a folder of lib/ missing from docs/layers.txt" for d in sorted(folders - levels.keys())]
    peers = set()
    for own in sorted(folders & levels.keys()):
        for path in source_files(os.path.join(lib, own)):
            for line, text in includes(path):
                target = text.split("/")[0]
                if target not in levels or target == own:
                    continue
                if levels[target] > levels[own]:
                    faults.append(f"{os.path.relpath(path, root)}:{line}: {own} includes {text}, a higher level")
                elif levels[target] == levels[own]:
                    peers.add((own, target))
    faults += [f"{a} and {b} include each other" for a, b in sorted(peers) if a < b and (b, a) in peers]
    return faults


# --- editor/ -------------------------------------------------------------------------------

def table_rows(architecture):
    """(folders, allowed names, everything above) of each row of the first table."""
    rows, in_table = [], False
    with open(architecture, encoding="utf-8") as f:
        for text in f:
            if not text.startswith("|"):
                if in_table:
                    break
                continue
            in_table = True
            cells = [c.strip() for c in text.strip().strip("|").split("|")]
            folders = [n.rstrip("/") for n in re.findall(r"`([^`]+)`", cells[0])]
            if not folders or len(cells) < 3:
                continue
            allowed = [n.rstrip("/") for n in re.findall(r"`([^`]+)`", cells[-1])]
            rows.append((folders, allowed, "everything above" in cells[-1]))
    return rows


def editor_map(architecture):
    """{row folder: row index}, {row index: set of allowed row indexes}, row names."""
    rows = table_rows(architecture)
    folder_row, names = {}, []
    for n, (folders, _, _) in enumerate(rows):
        names.append(folders[0])
        for folder in folders:
            folder_row[folder] = n
    short = {}
    for folder, n in folder_row.items():
        short.setdefault(folder, n)
        if folder.startswith("editor/"):
            short.setdefault(folder[len("editor/"):], n)
    allowed, faults = {}, []
    for n, (folders, names_allowed, above) in enumerate(rows):
        allowed[n] = set(range(n)) if above else set()
        for name in names_allowed:
            target = short[name] if name in short else row_of(name, folder_row)
            if target is not None:
                allowed[n].add(target)
            elif name.split("/")[0] in ("editor", "engines", "lib", "tools", "platform", "plugin"):
                faults.append(f"docs/architecture.md: row {folders[0]} may include {name}, which has no row")
    return folder_row, allowed, names, faults


def row_of(path, folder_row):
    """The row of a path relative to the root: the longest row folder it lies in."""
    best = None
    for folder in folder_row:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return folder_row.get(best)


def header_index(root):
    """{include text: path relative to root} of every header below an include/ folder."""
    index = {}
    for top in ("editor", "engines", "platform", "plugin", "lib", "tools"):
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in NOT_COUNTED and not d.startswith("build"))
            if os.path.basename(base) != "include":
                continue
            for sub, _, headers in os.walk(base):
                for name in headers:
                    full = os.path.join(sub, name)
                    index.setdefault(os.path.relpath(full, base), os.path.relpath(full, root))
    return index


def check_editor(root):
    architecture = os.path.join(root, "docs", "architecture.md")
    folder_row, allowed, names, faults = editor_map(architecture)
    index = header_index(root)
    edges = {}
    for path in source_files(os.path.join(root, "editor")):
        rel = os.path.relpath(path, root)
        own = row_of(rel, folder_row)
        if own is None:
            faults.append(f"{rel}: in no row of docs/architecture.md")
            continue
        for line, text in includes(path):
            local = os.path.join(os.path.dirname(rel), text)
            target_path = local if os.path.isfile(os.path.join(root, local)) else index.get(text)
            target = None if target_path is None else row_of(target_path, folder_row)
            if target is not None and target != own and target not in allowed[own]:
                edges.setdefault((own, target), []).append(f"{rel}:{line}")
    for (own, target), places in sorted(edges.items()):
        faults.append(f"{names[own]} includes {names[target]}, which its row may not include "
                      f"({len(places)} include(s), first {places[0]})")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    lib_faults, editor_faults = check_lib(root), check_editor(root)
    for fault in lib_faults + editor_faults:
        print(fault)
    print(f"lib/ layers: {len(lib_faults)} fault(s); editor/ rows: {len(editor_faults)} fault(s)")
    return 1 if lib_faults or editor_faults else 0


if __name__ == "__main__":
    sys.exit(main())
