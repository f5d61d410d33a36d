#!/usr/bin/python3
"""Boxes written as EMK and MANN flashes cover themselves whole.

  box_rows_test.py LOMCLI WORKDIR

A box wider than the largest flash is written in rows and columns of
flashes. Each flash's centre and size are whole steps of the file, so its
edges fall on half steps; a row whose centre was rounded one way and whose
height the other left a slit of half a step or a step between it and the
row before, the whole length of the box, which no loss check saw. Every box
of the table (odd positions, quarter turns) in every format is read back by
flash_files.py, the judge's own reader, and the union of its flashes must
cover the box, less one step at its outline, with no gap. So must the
rows of a staircase polygon, whose pieces have odd and even heights: a
flash of odd size about a whole-step centre falls half a step short of one
side, and a slit opened where an even piece followed it.
"""
import os
import shutil
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import flash_files  # noqa: E402

# length, width, centre x, y (nm, CIF "B"), direction
BOXES = [
    (20000, 6000, 510997, 304013, (1, 0)),
    (20000, 6000, 510997, 304013, (0, 1)),
    (20000, 6000, 510997, 304013, (-1, 0)),
    (7777, 13131, -40003, 2219, (0, -1)),
    (31000, 2500, 1003, -77777, (1, 0)),
    (9001, 9001, 123457, 654321, (1, 0)),
    (15000, 4000, 46279, -46281, (0, 1)),
]

# name, kind, options, one step of the file (nm)
FORMATS = [
    ("mann-four-english", "mann", {"Mann1600": "0", "Astep": "0.1", "MinStep": "0.001", "MinFlash": "0.001",
                                   "MaxFlash": "0.127"}, 25.4),
    ("mann-four-metric", "mann", {"Mann1600": "0", "Metric": "1", "MinStep": "0.005", "MinFlash": "0.005",
                                  "MaxFlash": "3"}, 5.0),
    ("emk-fine", "emk", {"Unit": "0.01", "MinFlash": "0.01", "MaxFlash": "3"}, 10.0),
    ("emk-mils", "emk", {"Units": "mils", "Unit": "0.001", "MinFlash": "0.1", "MaxFlash": "0.1"}, 25.4),
]


def gaps(flashes, box, step):
    """The parts of the box, less one step at its outline, no flash covers."""
    length, width, cx, cy, (dx, dy) = box
    w, h = (length, width) if dy == 0 else (width, length)
    x0, x1, y0, y1 = cx - w / 2 + step, cx + w / 2 - step, cy - h / 2 + step, cy + h / 2 - step
    rects = []
    for fx, fy, fw, fh, deg in flashes:
        if round(deg) % 90 != 0 or abs(deg - round(deg)) > 1e-9:
            return ["a flash turned by %g degrees" % deg]
        if round(deg) % 180 == 90:
            fw, fh = fh, fw
        rects.append((fx - fw / 2, fx + fw / 2, fy - fh / 2, fy + fh / 2))
    # Every cell between the edges (clipped to the box) must lie in a flash.
    xs = sorted({round(min(max(v, x0), x1), 3) for r in rects for v in r[:2]} | {x0, x1})
    ys = sorted({round(min(max(v, y0), y1), 3) for r in rects for v in r[2:]} | {y0, y1})
    missed = []
    for a, b in zip(ys, ys[1:]):
        for c, d in zip(xs, xs[1:]):
            if b - a < 1e-3 or d - c < 1e-3:
                continue
            mx, my = (c + d) / 2, (a + b) / 2
            if not any(r[0] <= mx <= r[1] and r[2] <= my <= r[3] for r in rects):
                missed.append("x %.1f..%.1f y %.1f..%.1f nm" % (c, d, a, b))
    return missed


# Staircases: rows of these heights (nm), each row wider than the one below;
# the first row starts at (x, y).
STAIRS = [
    ((30, 40, 30, 50, 20, 70, 30, 40), 1000, 2000),
    ((130, 250, 170, 90, 310), -777, 5003),
]


def staircase(heights, x, y):
    """The outline of a staircase, counterclockwise, from (x, y)."""
    right, top = [], y
    for k, h in enumerate(heights):
        right += [(x + 500 * (k + 1), top), (x + 500 * (k + 1), top + h)]
        top += h
    return [(x, y)] + right + [(x, top)]


def inside(poly, px, py):
    hit = False
    for (ax, ay), (bx, by) in zip(poly, poly[1:] + poly[:1]):
        if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
            hit = not hit
    return hit


def stair_gaps(flashes, poly, step):
    """The parts of the polygon more than a step inside it that no flash covers."""
    rects = [(fx - fw / 2, fx + fw / 2, fy - fh / 2, fy + fh / 2) for fx, fy, fw, fh, _ in flashes]
    xs = sorted({r[k] for r in rects for k in (0, 1)} | {p[0] for p in poly})
    ys = sorted({r[k] for r in rects for k in (2, 3)} | {p[1] for p in poly})
    near = [(dx * step, dy * step) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
    missed = []
    for a, b in zip(ys, ys[1:]):
        for c, d in zip(xs, xs[1:]):
            mx, my = (c + d) / 2, (a + b) / 2
            if not all(inside(poly, mx + u, my + v) for u, v in near):
                continue
            if not any(r[0] <= mx <= r[1] and r[2] <= my <= r[3] for r in rects):
                missed.append("x %.1f..%.1f y %.1f..%.1f nm" % (c, d, a, b))
    return missed


def export(lomcli, work, box, fmt, body=None):
    name, kind, opts, _ = fmt
    cif = os.path.join(work, "box.cif")
    length, width, cx, cy, (dx, dy) = box
    with open(cif, "w") as f:
        f.write("(1 unit = 0.001 micron);\nDS1 1 10;\nL L1;\n%s;\nDF;\nC 1;\nE\n"
                % (body or "B %d %d %d %d %d %d" % (length, width, cx, cy, dx, dy)))
    out = os.path.join(work, name + "." + kind)
    cmd = [lomcli, "export", cif, out, "--layer", "0", "--type", kind]
    for k, v in opts.items():
        cmd += ["--opt", "%s=%s" % (k, v)]
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
    if r.returncode not in (0, 1) or not os.path.exists(out):
        raise RuntimeError("export failed: " + (r.stdout + r.stderr).strip())
    return flash_files.flashes(out, kind, opts)


def main():
    lomcli, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []
    for box in BOXES:
        for fmt in FORMATS:
            try:
                missed = gaps(export(lomcli, work, box, fmt), box, fmt[3])
            except (RuntimeError, flash_files.FlashFileError) as err:
                missed = [str(err)]
            if missed:
                failures.append("B %s in %s: %d gaps, first %s" % (box, fmt[0], len(missed), missed[0]))
    for heights, x, y in STAIRS:
        poly = staircase(heights, x, y)
        body = "P " + " ".join("%d %d" % p for p in poly)
        for fmt in FORMATS[1:3]:
            try:
                missed = stair_gaps(export(lomcli, work, (0, 0, 0, 0, (1, 0)), fmt, body), poly, fmt[3])
            except (RuntimeError, flash_files.FlashFileError) as err:
                missed = [str(err)]
            if missed:
                failures.append("stairs %s in %s: %d gaps, first %s" % (heights, fmt[0], len(missed), missed[0]))
    for f in failures:
        print("FAIL " + f)
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    print("%d boxes in %d formats, %d staircases in 2: %d failures"
          % (len(BOXES), len(FORMATS), len(STAIRS), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
