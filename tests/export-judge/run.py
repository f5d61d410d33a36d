#!/usr/bin/python3
"""Random shapes, each exported alone, judged against the exact shape.

  run.py LOMCLI WORKDIR [--seed N] [--count N] [--jobs N] [--first N] [--keep] [--variants A,B]
         [--kinds standard|curved|all|KIND,KIND] [--timeout S]

Every shape (boxes, turned boxes, polygons with notches and holes, bands at
45 degrees, wires of every end style, circles, rings, arc wires; 1-500 um,
any angle, on and off the file's grid) goes into a CIF file of its own and is
exported by `lomcli export`. With --kinds curved the shapes are long curved
polygons of 1,000-20,000 vertices up to 5 mm across, as photonic masks hold
them: C-shaped waveguide rings, spirals and curved tapers.
  - Gerber in polygon fill "Always", "Never" and "Only when necessary", each
    in the default format (inch, 4 decimals) and in millimetres with 6
    decimals; gerbv draws the file and its pixels are compared with an exact
    rasterization of the shape;
  - EMK and MANN, at their defaults and with a fine unit; flash_files.py
    reads the files (apart from our readers: a fault a reader shares with
    its writer stays visible, and one of a reader is not blamed on the
    writer) and klayout compares the flashes' area with the exact shape; for
    shapes of more than 1,000 vertices (thousands of flashes, which klayout
    cannot merge in time), and for any file klayout cannot merge within its
    budget, scan_judge.py does, on many lines across both, without merging.
The rules: a silent export draws the shape within 1 % of its area (plus the
judge's pixel floor; for EMK and MANN, the half step of the 0.01 nm grid the
flashes read are put on, along each edge); a shape reported lost or changed
really is off (by its area, or, read
back from EMK and MANN, by parts further than the step reported); the advice
given, when followed (the values the flash formats name), removes the
report; polygon fill "Only when necessary" never reports a shape lost.
Prints one line per fault and a summary; exits 1 when a rule is broken, 2
when a flash file could not be read (a "JUDGE ERROR" line each: the file is
not one our writers write, or the judge is wrong).
Long runs go in pieces: --first N --count M judges shapes N..N+M-1 of the
seed, the same as in one run.
"""
import argparse
import concurrent.futures
import hashlib
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import flash_files  # noqa: E402
import png_grey  # noqa: E402
import scan_judge  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
INCH_STEP = 2540.0  # nm: one step of the default Gerber format
TOLERANCE = 0.01   # of the area, silent exports
SNAP_PIXELS = 0.5  # of a pixel along the outline: corners off the pixels, put on them
MAX_PIXELS = 600
GERBV_PIXELS = 2000  # gerbv: "Specified window size is out of bounds." beyond
MIN_OFF = 0.003    # a report on a shape drawn closer than this is false
ADVICE_ROUNDS = 1  # the advice is followed once: it must remove the report
KLAYOUT_BATCH = 100
KLAYOUT_BUDGET = 30  # seconds to merge one file read back
LONG_SHAPE = 1000    # vertices: longer shapes read back are judged by scan_judge.py
# The rules every export keeps; the others (advice that helps in one step, a
# report on a shape moved by more than a step but within 0.3 % of its area,
# which the pictures cannot see) are counted and shown.
CORE_RULES = {"silent but off", "lost with regions", "failed", "lost but exit 0"}
# "not judged": gerbv drew no picture of the file, or neither klayout (within
# 4 GB and its time budget) nor scan_judge.py's lines (within 4 GB) could
# judge the flashes read, or flash_files.py could not read the file (a judge
# error).
CIRCLE_POINTS = 720

# ---------------------------------------------------------------------------
# The exact shape: parts whose union it is (as the export's own judge, but
# written apart): ("poly", [x, y, ...]) even-odd, ("band", x1, y1, x2, y2, r)
# a segment with round ends, ("ring", cx, cy, inner, outer).


# Outlines of many points are cut by numpy: their edges as arrays, kept while
# the outline lives (the cache holds the outline itself, so its id stays its own).
BIG_POLY = 64
_edges = {}


def poly_edges(p):
    hit = _edges.get(id(p))
    if hit is not None and hit[0] is p:
        return hit[1]
    if len(_edges) > 32:
        _edges.clear()
    a = np.asarray(p, dtype=float)
    xi, yi = a[0::2], a[1::2]
    xj, yj = np.roll(xi, 1), np.roll(yi, 1)
    edges = (xi, yi, xj, yj)
    _edges[id(p)] = (p, edges)
    return edges


def poly_spans(p, y, out):
    if len(p) > 2 * BIG_POLY:
        xi, yi, xj, yj = poly_edges(p)
        cut = (yi > y) != (yj > y)
        xa, ya, xb, yb = xi[cut], yi[cut], xj[cut], yj[cut]
        xs = np.sort(xa + (y - ya) * (xb - xa) / (yb - ya))
        out.extend(zip(xs[0::2].tolist(), xs[1::2].tolist()))
        return
    xs = []
    n = len(p) // 2
    for k in range(n):
        j = k - 1 if k else n - 1
        yi, yj = p[2 * k + 1], p[2 * j + 1]
        if (yi > y) != (yj > y):
            xs.append(p[2 * k] + (y - yi) * (p[2 * j] - p[2 * k]) / (yj - yi))
    xs.sort()
    for k in range(0, len(xs) - 1, 2):
        out.append((xs[k], xs[k + 1]))


def band_spans(x1, y1, x2, y2, r, y, out):
    lo, hi = math.inf, -math.inf
    for cx, cy in ((x1, y1), (x2, y2)):
        d = y - cy
        if abs(d) <= r:
            h = math.sqrt(r * r - d * d)
            lo, hi = min(lo, cx - h), max(hi, cx + h)
    dx, dy = x2 - x1, y2 - y1
    length = math.hypot(dx, dy)
    if length > 0:
        nx, ny = -dy / length * r, dx / length * r
        tmp = []
        poly_spans([x1 + nx, y1 + ny, x2 + nx, y2 + ny, x2 - nx, y2 - ny, x1 - nx, y1 - ny], y, tmp)
        for a, b in tmp:
            lo, hi = min(lo, a), max(hi, b)
    if lo < hi:
        out.append((lo, hi))


def ring_spans(cx, cy, ri, ro, y, out):
    d = y - cy
    if abs(d) >= ro:
        return
    ho = math.sqrt(ro * ro - d * d)
    if abs(d) >= ri:
        out.append((cx - ho, cx + ho))
        return
    hi = math.sqrt(ri * ri - d * d)
    out.append((cx - ho, cx - hi))
    out.append((cx + hi, cx + ho))


def spans(parts, y):
    out = []
    for p in parts:
        if p[0] == "poly":
            poly_spans(p[1], y, out)
        elif p[0] == "band":
            band_spans(*p[1:], y, out)
        else:
            ring_spans(*p[1:], y, out)
    out.sort()
    joined = []
    for a, b in out:
        if joined and a <= joined[-1][1]:
            joined[-1] = (joined[-1][0], max(joined[-1][1], b))
        else:
            joined.append((a, b))
    return joined


def spans_on_lines(parts, ys):
    """spans(parts, y) for every y of ys: for one outline of many points
    all lines are cut at once (the same crossings, sorted and joined the
    same way)."""
    if len(parts) != 1 or parts[0][0] != "poly" or len(parts[0][1]) <= 2 * BIG_POLY:
        return [spans(parts, y) for y in ys]
    xi, yi, xj, yj = poly_edges(parts[0][1])
    order = np.argsort(ys, kind="stable")
    sorted_ys = np.asarray(ys, dtype=float)[order]
    # An edge cuts the lines from its lower end (included) to its upper.
    first = np.searchsorted(sorted_ys, np.minimum(yi, yj), "left")
    count = np.maximum(np.searchsorted(sorted_ys, np.maximum(yi, yj), "left") - first, 0)
    edge = np.repeat(np.arange(len(xi)), count)
    at = first[edge] + np.arange(int(count.sum())) - np.repeat(np.cumsum(count) - count, count)
    line, y = order[at], sorted_ys[at]
    xa, ya, xb, yb = xi[edge], yi[edge], xj[edge], yj[edge]
    x = xa + (y - ya) * (xb - xa) / (yb - ya)
    by_line = np.lexsort((x, line))
    line, x = line[by_line], x[by_line]
    line, a, b = line[0::2], x[0::2], x[1::2]
    # Spans that touch are joined (sorted, the pairs never overlap).
    new = np.ones(len(a), dtype=bool)
    new[1:] = (line[1:] != line[:-1]) | (a[1:] > b[:-1])
    starts = np.flatnonzero(new)
    ends = np.append(starts[1:], len(a)) - 1
    out = [[] for _ in ys]
    for k, lo, hi in zip(line[starts].tolist(), a[starts].tolist(), b[ends].tolist()):
        out[k].append((lo, hi))
    return out


def bounds(parts):
    xs, ys = [], []
    for p in parts:
        if p[0] == "poly":
            xs += p[1][0::2]
            ys += p[1][1::2]
        elif p[0] == "band":
            r = p[5]
            xs += [p[1] - r, p[1] + r, p[3] - r, p[3] + r]
            ys += [p[2] - r, p[2] + r, p[4] - r, p[4] + r]
        else:
            xs += [p[1] - p[4], p[1] + p[4]]
            ys += [p[2] - p[4], p[2] + p[4]]
    return min(xs), min(ys), max(xs), max(ys)


def perimeter(parts):
    total = 0
    for p in parts:
        if p[0] == "poly":
            q = p[1]
            n = len(q) // 2
            total += sum(math.hypot(q[2 * k] - q[2 * k - 2], q[2 * k + 1] - q[2 * k - 1]) for k in range(n))
        elif p[0] == "band":
            total += 2 * math.hypot(p[3] - p[1], p[4] - p[2]) + 2 * math.pi * p[5]
        else:
            total += 2 * math.pi * (p[3] + p[4])
    return total


clip = np.core.umath.clip  # np.clip without its checks of the arguments, called per span


def raster(parts, x0, y0, pixel, w, h, sub=4):
    """Exact share of every pixel in the shape (exact across, sub lines up)."""
    img = np.zeros((h, w))
    cols = np.arange(w, dtype=float)
    _, ylo, _, yhi = bounds(parts)
    first = max(0, int((y0 + h * pixel - yhi) / pixel) - 1)
    last = min(h, int((y0 + h * pixel - ylo) / pixel) + 2)
    lines = spans_on_lines(parts, [y0 + (h - row - (s + 0.5) / sub) * pixel
                                   for row in range(first, last) for s in range(sub)])
    for row in range(first, last):
        acc = np.zeros(w)
        for s in range(sub):
            for a, b in lines[(row - first) * sub + s]:
                a, b = (a - x0) / pixel, (b - x0) / pixel
                # Outside these columns a span adds 1 - 1 or 0 - 0.
                lo = min(w, max(0, math.floor(a)))
                hi = max(lo, min(w, math.ceil(b) + 1))
                acc[lo:hi] += clip(b - cols[lo:hi], 0, 1) - clip(a - cols[lo:hi], 0, 1)
        img[row] = acc / sub
    return img


def polygons(parts):
    """The parts as polygons (even-odd each) for klayout, circles by many points."""
    out = []

    def circle(cx, cy, r, reverse=False):
        pts = []
        for k in range(CIRCLE_POINTS):
            a = 2 * math.pi * k / CIRCLE_POINTS
            pts += [cx + r * math.cos(a), cy + r * math.sin(a)]
        if reverse:
            pts = [v for k in range(len(pts) - 2, -1, -2) for v in (pts[k], pts[k + 1])]
        return pts

    for p in parts:
        if p[0] == "poly":
            out.append(p[1])
        elif p[0] == "band":
            _, x1, y1, x2, y2, r = p
            out.append(circle(x1, y1, r))
            out.append(circle(x2, y2, r))
            d = math.hypot(x2 - x1, y2 - y1)
            if d > 0:
                nx, ny = -(y2 - y1) / d * r, (x2 - x1) / d * r
                out.append([x1 + nx, y1 + ny, x2 + nx, y2 + ny, x2 - nx, y2 - ny, x1 - nx, y1 - ny])
        else:
            _, cx, cy, ri, ro = p
            outer = circle(cx, cy, ro)
            if ri > 0:
                inner = circle(cx, cy, ri, True)
                # Round the outside, in along a cut at angle 0, round the inside the other way.
                outer = outer + [outer[0], outer[1], inner[-2], inner[-1]] + inner[:-2] + [inner[-2], inner[-1]]
            out.append(outer)
    return out


# ---------------------------------------------------------------------------
# Random shapes: CIF text (database units of 1 nm) and exact parts.

KINDS = ["rect", "box", "polygon", "holed", "band45", "wire", "circle", "ring", "arc"]
CURVED_KINDS = ["cring", "spiral", "taper"]
KIND_SETS = {"standard": KINDS, "curved": CURVED_KINDS, "all": KINDS + CURVED_KINDS}


def kinds_of(text):
    """--kinds: a set's name or kinds by name, comma-separated."""
    if text in KIND_SETS:
        return KIND_SETS[text]
    kinds = text.split(",")
    unknown = [k for k in kinds if k not in KIND_SETS["all"]]
    if unknown or not kinds:
        raise argparse.ArgumentTypeError("unknown kinds %s (sets: %s; kinds: %s)" % (
            ",".join(unknown), ", ".join(KIND_SETS), ", ".join(KIND_SETS["all"])))
    return kinds


def snap(v, on_grid):
    return int(round(v / INCH_STEP) * INCH_STEP) if on_grid else int(round(v))


def size_um(rng):
    return 10 ** rng.uniform(0, math.log10(500))


def make_shape(rng, kind):
    if kind in CURVED_KINDS:
        return make_curved(rng, kind)
    s = size_um(rng) * 1000
    on = rng.random() < 0.4
    c = 0.0
    if kind == "rect":
        w, h = snap(max(s * rng.uniform(0.2, 1), 1000), on), snap(max(s * rng.uniform(0.2, 1), 1000), on)
        w, h = max(w, INCH_STEP if on else 1000), max(h, INCH_STEP if on else 1000)
        x1, y1 = snap(rng.uniform(-s, s) / 4, on), snap(rng.uniform(-s, s) / 4, on)
        return "B %d %d %d %d;" % (w, h, x1 + w / 2, y1 + h / 2) if (w % 2 == 0 and h % 2 == 0) else None, \
            [("poly", [x1, y1, x1 + w, y1, x1 + w, y1 + h, x1, y1 + h])], on
    if kind == "box":
        length, width = int(max(s, 1000)), int(max(s * rng.uniform(0.05, 1), 1000))
        mdeg = rng.randrange(0, 360000)
        a = math.radians(mdeg / 1000)
        cif = "B %d %d 0 0 %d %d;" % (length, width, round(math.cos(a) * 1e6), round(math.sin(a) * 1e6))
        ca, sa = math.cos(a), math.sin(a)
        pts = []
        for u, v in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            x, y = u * length / 2, v * width / 2
            pts += [ca * x - sa * y, sa * x + ca * y]
        return cif, [("poly", pts)], False
    if kind in ("polygon", "holed"):
        n = rng.randrange(3, 13)
        angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
        rot = rng.uniform(0, 2 * math.pi)
        low = 0.6 if kind == "holed" else 0.3
        pts = []
        for a in angles:
            r = s / 2 * rng.uniform(low, 1)
            pts += [snap(r * math.cos(a + rot), on), snap(r * math.sin(a + rot), on)]
        if kind == "holed":
            # A regular hole well inside, joined to the outside by a cut.
            m = rng.randrange(3, 9)
            hr = s / 2 * rng.uniform(0.1, 0.25)
            hole = []
            for k in range(m):
                a = -2 * math.pi * k / m
                hole += [snap(hr * math.cos(a), on), snap(hr * math.sin(a), on)]
            pts = pts + [pts[0], pts[1]] + hole + [hole[0], hole[1]]
        corners = list(zip(pts[0::2], pts[1::2]))
        if kind == "polygon" and len(set(corners)) != len(corners):
            return None, None, on
        if not simple_enough(pts):
            return None, None, on
        return "P " + " ".join(str(int(v)) for v in pts) + ";", [("poly", [float(v) for v in pts])], on
    if kind == "band45":
        # A band at 45 degrees with every corner on the inch grid.
        k = max(1, int(s / INCH_STEP))
        t = max(1, int(s * rng.uniform(0.05, 0.3) / INCH_STEP))
        g = INCH_STEP
        pts = [0, 0, k * g, k * g, k * g - t * g, k * g, -t * g, 0] if rng.random() < 0.5 else \
            [0, 0, t * g, 0, t * g + k * g, k * g, k * g, k * g]
        pts = [int(v) for v in pts]
        return "P " + " ".join(str(v) for v in pts) + ";", [("poly", [float(v) for v in pts])], True
    if kind == "wire":
        style = rng.randrange(3)
        width = int(max(1000, s * rng.uniform(0.02, 0.3)))
        if on:
            width = int(max(2, round(width / (2 * INCH_STEP))) * 2 * INCH_STEP)
        n = rng.randrange(2, 6)
        pts = [0, 0]
        heading = rng.uniform(0, 2 * math.pi)
        for _ in range(n - 1):
            heading += rng.choice([-1, 1]) * rng.uniform(0, math.pi * 0.9)
            step = s * rng.uniform(0.1, 1)
            pts += [snap(pts[-2] + step * math.cos(heading), on), snap(pts[-1] + step * math.sin(heading), on)]
        clean = [pts[0], pts[1]]
        for k in range(2, len(pts), 2):
            if pts[k] != clean[-2] or pts[k + 1] != clean[-1]:
                clean += [pts[k], pts[k + 1]]
        if len(clean) < 4:
            return None, None, on
        cif = "(LomWireStyle %d);\nW %d %s;" % (style, width, " ".join(str(int(v)) for v in clean))
        return cif, wire_parts(clean, width / 2, style), on
    if kind == "circle":
        r = max(500, int(s / 2))
        if on:
            r = max(1, round(r / INCH_STEP)) * int(INCH_STEP)
        return "R %d 0 0;" % (2 * r), [("ring", 0.0, 0.0, 0.0, float(r))], on
    if kind == "ring":
        r = max(1000, int(s / 2))
        w = int(max(1000, r * rng.uniform(0.1, 1.5)))
        if w % 2:
            w += 1
        # The ring's comment, then the wire other readers see (skipped by ours).
        cif = "(LomWireStyle 0);\n(LomRing %d 0 0 %d);\nW %d 0 %d 0 %d;" % (w, r, w, -r, -r)
        return cif, [("ring", 0.0, 0.0, max(0.0, r - w / 2), r + w / 2)], False
    if kind == "arc":
        r = max(2000, int(s / 2))
        w = int(max(1000, r * rng.uniform(0.05, 0.8)))
        style = rng.choice([0, 1])
        a0 = rng.uniform(0, 2 * math.pi)
        sweep = rng.uniform(math.radians(10), math.radians(300))
        sx, sy = round(r * math.cos(a0)), round(r * math.sin(a0))
        r = math.hypot(sx, sy)
        ex, ey = round(r * math.cos(a0 + sweep)), round(r * math.sin(a0 + sweep))
        word = (style << 28) | w
        cif = "(LomArcWire %d %d %d 0 0 %d %d);\nP 0 0 1 0 1 1;" % (word, sx, sy, ex, ey)
        a1 = math.atan2(ey, ex)
        sweep = (a1 - math.atan2(sy, sx)) % (2 * math.pi)
        pts = []
        steps = max(8, int(CIRCLE_POINTS * sweep / (2 * math.pi)))
        for k in range(steps + 1):
            a = a0 + sweep * k / steps
            pts += [(r + w / 2) * math.cos(a), (r + w / 2) * math.sin(a)]
        for k in range(steps, -1, -1):
            a = a0 + sweep * k / steps
            pts += [(r - w / 2) * math.cos(a), (r - w / 2) * math.sin(a)]
        parts = [("poly", pts)]
        if style == 0:
            parts += [("ring", float(sx), float(sy), 0.0, w / 2), ("ring", float(ex), float(ey), 0.0, w / 2)]
        return cif, parts, False
    raise ValueError(kind)


# ---------------------------------------------------------------------------
# Long curved shapes: one polygon of 1,000-20,000 vertices (whole nm, off the
# file's grid), the outline going out along one edge and back along the
# other, so that it never crosses itself.

def vertex_count(rng):
    return int(10 ** rng.uniform(3, math.log10(20000)))


def span_mm(rng):
    """Across the shape: 50 um to 5 mm."""
    return 10 ** rng.uniform(math.log10(50e3), math.log10(5e6))


def outline(out_edge, back_edge):
    """Two edges as one outline in whole nm, repeated points dropped."""
    pts = []
    for x, y in out_edge + back_edge[::-1]:
        x, y = int(round(x)), int(round(y))
        if len(pts) < 2 or (x, y) != (pts[-2], pts[-1]):
            pts += [x, y]
    if (pts[0], pts[1]) == (pts[-2], pts[-1]):
        pts = pts[:-2]
    return pts


def curved_edges(rng, kind, n, extent):
    """Points along both edges of the shape (n / 2 each)."""
    half = max(2, n // 2)
    if kind == "cring":
        # A ring waveguide open on one side: an annular sector of 180-350 degrees.
        r = extent / 2
        w = r * rng.uniform(0.005, 0.2)
        a0, sweep = rng.uniform(0, 2 * math.pi), math.radians(rng.uniform(180, 350))
        ts = [a0 + sweep * k / (half - 1) for k in range(half)]
        return ([((r + w / 2) * math.cos(t), (r + w / 2) * math.sin(t)) for t in ts],
                [((r - w / 2) * math.cos(t), (r - w / 2) * math.sin(t)) for t in ts])
    if kind == "spiral":
        # An Archimedean spiral waveguide: 1.5-5 turns, each edge offset along the radius.
        turns = rng.uniform(1.5, 5)
        pitch = extent / 2 / (turns + 1)
        r0 = pitch * rng.uniform(0.5, 1)
        w = pitch * rng.uniform(0.1, 0.6)
        a0 = rng.uniform(0, 2 * math.pi)
        ts = [turns * 2 * math.pi * k / (half - 1) for k in range(half)]
        radius = [r0 + pitch * t / (2 * math.pi) for t in ts]
        return ([((r + w / 2) * math.cos(t + a0), (r + w / 2) * math.sin(t + a0)) for r, t in zip(radius, ts)],
                [((r - w / 2) * math.cos(t + a0), (r - w / 2) * math.sin(t + a0)) for r, t in zip(radius, ts)])
    # A taper along an S-bend: its width grows from w0 to w1 along its length.
    length = extent
    rise = length * rng.uniform(0, 0.3)
    w0 = length * rng.uniform(0.002, 0.01)
    w1 = w0 * rng.uniform(2, 10)
    rot = rng.uniform(0, 2 * math.pi)
    ca, sa = math.cos(rot), math.sin(rot)
    left, right = [], []
    for k in range(half):
        u = k / (half - 1)
        x, y = length * u, rise * (1 - math.cos(math.pi * u)) / 2
        dx, dy = length, rise * math.pi * math.sin(math.pi * u) / 2
        d = math.hypot(dx, dy)
        hw = (w0 + (w1 - w0) * u) / 2
        nx, ny = -dy / d * hw, dx / d * hw
        for side, sign in ((left, 1), (right, -1)):
            px, py = x + sign * nx - length / 2, y + sign * ny - rise / 2
            side.append((ca * px - sa * py, sa * px + ca * py))
    return left, right


def make_curved(rng, kind):
    pts = outline(*curved_edges(rng, kind, vertex_count(rng), span_mm(rng)))
    return "P " + " ".join(str(v) for v in pts) + ";", [("poly", [float(v) for v in pts])], False


def simple_enough(pts):
    """No two edges cross (the cut of a hole runs back along itself)."""
    n = len(pts) // 2
    segs = [(pts[2 * k], pts[2 * k + 1], pts[2 * ((k + 1) % n)], pts[2 * ((k + 1) % n) + 1]) for k in range(n)]

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    for i in range(n):
        for j in range(i + 2, n):
            if i == 0 and j == n - 1:
                continue
            a, b = segs[i][:2], segs[i][2:]
            c, d = segs[j][:2], segs[j][2:]
            if a in (c, d) or b in (c, d):
                continue
            d1, d2 = cross(c, d, a), cross(c, d, b)
            d3, d4 = cross(a, b, c), cross(a, b, d)
            if ((d1 > 0) != (d2 > 0)) and ((d3 > 0) != (d4 > 0)) and d1 * d2 != 0 and d3 * d4 != 0:
                return False
    return True


def wire_parts(p, hw, style):
    p = [float(v) for v in p]
    n = len(p) // 2
    if style == 2:
        for a, b in ((0, 1), (n - 1, n - 2)):
            dx, dy = p[2 * a] - p[2 * b], p[2 * a + 1] - p[2 * b + 1]
            d = math.hypot(dx, dy)
            p[2 * a] += dx * hw / d
            p[2 * a + 1] += dy * hw / d
    parts = []
    for k in range(n - 1):
        x1, y1, x2, y2 = p[2 * k:2 * k + 4]
        if style == 0:
            parts.append(("band", x1, y1, x2, y2, hw))
            continue
        d = math.hypot(x2 - x1, y2 - y1)
        ox, oy = (y2 - y1) * hw / d, (x2 - x1) * hw / d
        parts.append(("poly", [x1 - ox, y1 + oy, x1 + ox, y1 - oy, x2 + ox, y2 - oy, x2 - ox, y2 + oy]))
        if k > 0:
            parts.append(("ring", x1, y1, 0.0, hw))
    return parts


def area_of(parts, lines=4000):
    x0, y0, x1, y1 = bounds(parts)
    h = (y1 - y0) / lines
    return sum(sum(b - a for a, b in line) for line in spans_on_lines(parts, [y0 + (k + 0.5) * h
                                                                              for k in range(lines)])) * h


# ---------------------------------------------------------------------------
# Exports and reports.

VARIANTS = [
    ("gbr-always-inch", "gerber", {"Polygons": "0"}),
    ("gbr-never-inch", "gerber", {"Polygons": "1"}),
    ("gbr-necessary-inch", "gerber", {"Polygons": "2"}),
    ("gbr-always-mm6", "gerber", {"Polygons": "0", "Units": "MM", "Decimals": "6"}),
    ("gbr-never-mm6", "gerber", {"Polygons": "1", "Units": "MM", "Decimals": "6"}),
    ("gbr-necessary-mm6", "gerber", {"Polygons": "2", "Units": "MM", "Decimals": "6"}),
    ("emk-default", "emk", {}),
    ("emk-fine", "emk", {"Unit": "0.01", "MinFlash": "0.01"}),
    ("mann-default", "mann", {}),
    ("mann-fine", "mann", {"Mann1600": "0", "Metric": "1", "MinStep": "0.1", "MinFlash": "0.1", "FlashStep": "0.1"}),
]


def export(lomcli, cif, out, kind, opts, timeout=120):
    cmd = [lomcli, "export", cif, out, "--layer", "0", "--type", kind]
    for k, v in opts.items():
        cmd += ["--opt", "%s=%s" % (k, v)]
    start = time.monotonic()
    try:
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        # Judged as failed ("failed": neither 0 nor 1), whatever it left behind.
        return {"rc": -1, "text": "no answer within %g s" % timeout, "lost": None, "changed": [],
                "written": False, "seconds": time.monotonic() - start}
    text = r.stdout + r.stderr
    lost = re.search(r"Shapes lost: (.*)", text)
    changed = re.findall(r"Shapes changed: (.*)", text)
    return {"rc": r.returncode, "text": text.strip(), "lost": lost.group(1) if lost else None,
            "changed": changed, "written": os.path.exists(out), "seconds": time.monotonic() - start}


def advice(report):
    m = re.search(r"; (.*) keeps (it|them)\.", report)
    return m.group(1) if m else None


def follow(kind, opts, keep):
    """The options with the advice followed; None when it names no setting.
    The flash formats name the values: "a unit of 0.01 um", "a resolution
    of 0.001 mils", "a minimum flash size of 0.0254 um", "an angle step of
    0.1 degrees", "the Mann 3600 format (four quadrants) at ..." (its
    presets, then the values named)."""
    o = dict(opts)
    if keep is None:
        return None
    if 'polygon fill "Only when necessary"' in keep:
        o["Polygons"] = "2"
    if "millimetres" in keep:
        o["Units"], o["Decimals"] = "MM", "6"
    elif "more decimals" in keep:
        o["Decimals"] = "6"
    value = r"([0-9.eE+-]+) (?:um|mils)"
    named = {"Unit": re.search("a unit of " + value, keep), "MinStep": re.search("a resolution of " + value, keep),
             "MinFlash": re.search("a minimum flash size of " + value, keep)}
    if kind == "mann" and "Mann 3600" in keep:
        o["Mann1600"] = "0"
    angle = re.search(r"an angle step of ([0-9.]+) degrees", keep)
    if kind == "mann" and angle:
        o["Astep"] = angle.group(1)
    keys = {"emk": ("Unit", "MinFlash"), "mann": ("MinStep", "MinFlash")}.get(kind, ())
    for key, m in named.items():
        if m and key in keys:
            o[key] = m.group(1)
    return o if o != opts else None


def compare(exact, drawn, pixel, area):
    """Shares of the shape's area missing from the picture and drawn beyond it."""
    img = exact[(0, 0)]
    px2 = pixel * pixel
    return (float(np.clip(img - drawn, 0, None).sum() * px2 / area),
            float(np.clip(drawn - img, 0, None).sum() * px2 / area))


def window(parts):
    """Pixel size and pixels of a picture from the origin (gerbv takes no
    other origin) that holds the shape with a margin. gerbv puts a region's
    corners on whole pixels: a pixel of a whole fraction of the default
    format's step keeps the corners of its files where they are."""
    x0, y0, x1, y1 = bounds(parts)
    reach = max(x1, y1) * 1.05
    k = max(1, int(MAX_PIXELS * INCH_STEP / reach))
    pixel = INCH_STEP / k
    # gerbv draws no picture wider than GERBV_PIXELS: a shape of millimetres
    # gets pixels of whole steps (the corners then put on them are within
    # the floor of half a pixel along the outline).
    pixel *= max(1, math.ceil(reach / pixel / GERBV_PIXELS))
    return pixel, 0.0, 0.0, int(math.ceil(reach / pixel))


def render(gbr, png, pgm, pixel, pixels, ox, oy):
    """gerbv's picture of the file, its lower left corner at (ox, oy) nm: the
    share of every pixel drawn."""
    dpi = 25.4e6 / pixel
    origin = "0x0"
    subprocess.run(["gerbv", "-x", "png", "-D", "%.9f" % dpi, "-B", "0", "-O", origin, "-w", "%dx%d" % (pixels, pixels),
                    "-b", "#ffffff", "-f", "#000000ff", "-o", png, gbr], capture_output=True, timeout=120, check=True)
    # Read here as convert reads it (see png_grey.py), or by convert.
    grey = png_grey.levels(png)
    if grey is None:
        subprocess.run(["convert", png, "-colorspace", "gray", "-depth", "8", pgm], check=True, timeout=60)
        with open(pgm, "rb") as f:
            data = f.read()
        m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        w, h = int(m.group(1)), int(m.group(2))
        grey = np.frombuffer(data[m.end():m.end() + w * h], dtype=np.uint8).reshape(h, w)
    return 1 - grey / 255.0


def moved(parts, dx, dy):
    out = []
    for p in parts:
        if p[0] == "poly":
            out.append(("poly", [v + (dx if k % 2 == 0 else dy) for k, v in enumerate(p[1])]))
        elif p[0] == "band":
            out.append(("band", p[1] + dx, p[2] + dy, p[3] + dx, p[4] + dy, p[5]))
        else:
            out.append(("ring", p[1] + dx, p[2] + dy, p[3], p[4]))
    return out


def judge_one(args, index):
    rng = random.Random(args.seed * 1000003 + index)
    kinds = kinds_of(args.kinds)
    kind = kinds[index % len(kinds)]
    cif_body, parts = None, None
    while cif_body is None or area_of(parts, 400) < 250000:  # no shape of no area
        cif_body, parts, on = make_shape(rng, kind)
    # Moved off the origin by whole inch steps (keeping the grid) so that
    # a picture from the origin holds it with a margin on every side.
    x0, y0, x1, y1 = bounds(parts)
    extent = max(x1 - x0, y1 - y0)
    shift = math.ceil((0.15 * extent - min(x0, y0) + 1000) / INCH_STEP) * INCH_STEP
    work = os.path.join(args.work, "s%06d" % index)
    os.makedirs(work, exist_ok=True)
    cif = os.path.join(work, "shape.cif")
    with open(cif, "w") as f:
        f.write("(1 unit = 0.001 micron);\nDS1 1 10;\nL L1;\n%s\nDF;\nDS2 1 10;\nC 1 T %d %d;\nDF;\nC 2;\nE\n"
                % (cif_body, shift, shift))
    parts = moved(parts, shift, shift)
    area = area_of(parts)
    exact_file = os.path.join(work, "exact.txt")
    with open(exact_file, "w") as f:
        for poly in polygons(parts):
            f.write(" ".join("%.3f" % v for v in poly) + "\n")
    results = []
    pixel, ox, oy, pixels = window(parts)
    # gerbv puts corners off its pixels (of round ends, of strokes' paths,
    # of any shape off the inch grid) on them: up to half a pixel along the
    # outline.
    picture = {"parts": parts, "area": area, "window": (pixel, ox, oy, pixels), "exact": {},
               "floor": SNAP_PIXELS * perimeter(parts) * pixel / area + 0.002}
    # Exports of the same file (another variant's options, given by the
    # advice) are drawn or read once.
    drawings, readings = {}, {}
    for name, kind_out, opts in VARIANTS:
        if args.variants and not name.startswith(tuple(args.variants.split(","))):
            continue
        ext = {"gerber": "gbr", "emk": "emk", "mann": "man"}[kind_out]
        for attempt in range(ADVICE_ROUNDS + 1):
            out = os.path.join(work, "%s-%d.%s" % (name, attempt, ext))
            rep = export(args.lomcli, cif, out, kind_out, opts, args.timeout)
            entry = {"shape": index, "kind": kind, "on_grid": on, "variant": name, "advised": attempt,
                     "opts": opts, "area_um2": area * 1e-6, "report": rep}
            if kind_out == "gerber" and rep["written"]:
                try:
                    missing, beyond = pictured(out, picture, drawings)
                except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as err:
                    # gerbv drew nothing: the file is not judged (and the
                    # run goes on); it counts as "not judged".
                    print("gerbv: %s: %s" % (out, err), file=sys.stderr)
                    entry["unjudged"] = True
                    entry["missing"], entry["beyond"], entry["floor"] = 1.0, 0.0, 0.0
                    results.append(entry)
                    break
                entry["floor"] = picture["floor"]
                entry["missing"], entry["beyond"] = missing, beyond
                results.append(entry)
            elif kind_out in ("emk", "mann") and rep["written"]:
                # Read apart from our readers (see flash_files.py); a file
                # that cannot be read is a judge error, never judged in part.
                gds = out + ".gds"
                err = read_back(out, kind_out, opts, gds, readings)
                if err is None:
                    entry["readback"] = gds
                else:
                    entry["readback"] = None
                    entry["judge_error"] = "%s: %s" % (out, err)
                    entry["unjudged"] = True
                entry["scale"] = 1.0
                entry["floor"] = 0.002
                results.append(entry)
            else:
                entry["missing"], entry["beyond"], entry["floor"] = 1.0, 0.0, 0.0
                results.append(entry)
            reported = rep["lost"] or rep["changed"]
            keep = advice(rep["lost"] or (rep["changed"][0] if rep["changed"] else "")) if reported else None
            opts2 = follow(kind_out, opts, keep) if keep else None
            entry["advice"] = keep
            if opts2 is None or attempt == ADVICE_ROUNDS:
                break
            opts = opts2
    return results, exact_file


def pictured(out, picture, drawings):
    """Shares of the shape missing from gerbv's picture of a Gerber file and
    drawn beyond it; a file drawn before (the same but for its image name,
    the file's own name) is not drawn again."""
    with open(out, "rb") as f:
        key = re.sub(rb"%IN[^*%]*\*%", b"", f.read(), count=1)
    if key not in drawings:
        drawings[key] = judged_picture(out, picture)
    return drawings[key]


def judged_picture(out, picture):
    parts, area, exact_img = picture["parts"], picture["area"], picture["exact"]
    pixel, ox, oy, pixels = picture["window"]
    drawn = render(out, out + ".png", out + ".pgm", pixel, pixels, ox, oy)
    if not exact_img:
        exact_img[(0, 0)] = raster(parts, ox, oy, pixel, pixels, pixels)
    missing, beyond = compare(exact_img, drawn, pixel, area)
    if missing + beyond > TOLERANCE + picture["floor"]:
        # gerbv puts a whole drawing up to half a pixel aside: the best of
        # those places is judged (the place itself was above).
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if (dx, dy) == (0, 0):
                    continue
                if (dx, dy) not in exact_img:
                    exact_img[(dx, dy)] = raster(parts, ox - dx * pixel / 2, oy - dy * pixel / 2, pixel,
                                                 pixels, pixels)
                m, b = compare({(0, 0): exact_img[(dx, dy)]}, drawn, pixel, area)
                if m + b < missing + beyond:
                    missing, beyond = m, b
    return missing, beyond


def read_back(out, kind_out, opts, gds, readings):
    """The flashes of an EMK or MANN file written to `gds`; the reader's
    error, None when read. A file read before with the same options is
    not read again (its GDS file is copied)."""
    with open(out, "rb") as f:
        key = (kind_out, json.dumps(opts, sort_keys=True), f.read())
    if key in readings:
        done, err = readings[key]
        if err is None:
            shutil.copyfile(done, gds)
        return err
    try:
        flash_files.write_gds(flash_files.flashes(out, kind_out, opts), gds)
        err = None
    except flash_files.FlashFileError as e:
        err = e
    readings[key] = (gds, err)
    return err


def take(e, numbers):
    """A reference's numbers for one file read back: exact um2, read um2,
    missing um2, beyond um2, edges read um, missing beyond the step um2,
    beyond by more than the step um2."""
    want, got, missing, beyond, edges, far_missing, far_beyond = numbers[:7]
    e.pop("unjudged", None)
    e["klayout_area_um2"] = want
    e["far"] = far_missing + far_beyond > 0
    if want > 0:
        # The flashes read are put on the grid of the GDS file they are
        # judged from: up to half its step along every edge read.
        e["floor"] += 0.5 * flash_files.GRID_NM * 1e-3 * edges / want
    e["missing"] = missing / want if want > 0 else 1
    e["beyond"] = beyond / want if want > 0 else 0


def long_shape(exact_file):
    with open(exact_file) as f:
        return sum(len(line.split()) for line in f) // 2 > LONG_SHAPE


def scan_one(job):
    key, exact, gds, scale, step = job
    try:
        return key, scan_judge.judge(exact, gds, scale, step)
    except (AssertionError, MemoryError, OSError, ValueError) as err:
        print("scan_judge: %s: %s" % (gds, err), file=sys.stderr)
        return key, None


def scan_pass(entries, keys, exact_files, jobs):
    """The areas of scan_judge.py: for the long shapes, and for the files
    klayout could not merge in time."""
    work = [(k, exact_files[entries[k]["shape"]], entries[k]["readback"], entries[k]["scale"],
             reported_step(entries[k]["report"])) for k in keys]
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs, initializer=limit_memory) as pool:
        for key, numbers in pool.map(scan_one, work):
            if numbers is None:
                entries[key]["unjudged"] = True
                continue
            take(entries[key], numbers)
            entries[key]["reference"] = "scan"


def klayout_pass(entries, exact_files, work, jobs, reference="auto"):
    """klayout's areas of the flashes read, 100 files a run (a
    run's memory stays small), several runs at once. A run that fails is
    split in halves down to the file that fails it. Long shapes, and files
    klayout cannot merge within its budget, are judged by scan_judge.py."""
    read = {k: e for k, e in enumerate(entries) if e.get("readback")}
    twins = twin_files(read)
    read = {k: e for k, e in read.items() if k in twins}
    scanned = {k for k, e in read.items() if reference == "scan" or
               (reference == "auto" and long_shape(exact_files[e["shape"]]))}
    keyed = {k: e for k, e in read.items() if k not in scanned}
    keys = sorted(keyed)

    def judge(batch, name):
        jobs_file, out = os.path.join(work, name + ".txt"), os.path.join(work, name + "_out.txt")
        with open(jobs_file, "w") as f:
            for k in batch:
                e = keyed[k]
                f.write("%d %s %s %.12g %.1f\n" % (k, exact_files[e["shape"]], e["readback"], e["scale"],
                                                   reported_step(e["report"])))
        try:
            r = subprocess.run(["klayout", "-b", "-r", os.path.join(HERE, "klayout_judge.py"), "-rd",
                                "jobs=" + jobs_file, "-rd", "out=" + out, "-rd", "budget=%g" % KLAYOUT_BUDGET],
                               capture_output=True, timeout=KLAYOUT_BUDGET * len(batch) + 600,
                               preexec_fn=limit_memory)
            ok = r.returncode == 0
        except subprocess.TimeoutExpired:
            ok = False
        done = set()
        if os.path.exists(out):
            with open(out) as f:
                for line in f:
                    v = line.split()
                    if len(v) == 2 and v[1] == "unjudged":
                        keyed[int(v[0])]["unjudged"] = True
                        done.add(int(v[0]))
                        continue
                    if len(v) != 8:
                        continue
                    take(keyed[int(v[0])], [float(t) for t in v[1:]])
                    done.add(int(v[0]))
        rest = [k for k in batch if k not in done]
        if ok or not rest:
            return
        if len(rest) == 1:
            keyed[rest[0]]["unjudged"] = True
            return
        half = len(rest) // 2
        judge(rest[:half], name + "a")
        judge(rest[half:], name + "b")

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        list(pool.map(lambda start: judge(keys[start:start + KLAYOUT_BATCH], "klayout%d" % start),
                      range(0, len(keys), KLAYOUT_BATCH)))
    if reference == "auto":
        scanned |= {k for k, e in keyed.items() if e.get("unjudged")}
    scan_pass(entries, sorted(scanned), exact_files, jobs)
    for k, others in twins.items():
        for t in others:
            for field, value in entries[k].items():
                if field in JUDGED_FIELDS:
                    entries[t][field] = value
            if "unjudged" not in entries[k]:
                entries[t].pop("unjudged", None)
    for e in entries:
        if "missing" not in e:
            e["missing"], e["beyond"] = 1.0, 0.0


JUDGED_FIELDS = ("unjudged", "klayout_area_um2", "far", "floor", "missing", "beyond", "reference")


def twin_files(read):
    """The files read back of one shape that are the same, byte for byte,
    and judged with the same step: each first one with the others, judged
    as it is."""
    first, twins = {}, {}
    for k, e in sorted(read.items()):
        with open(e["readback"], "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        same = first.setdefault((e["shape"], digest, e["scale"], reported_step(e["report"])), k)
        twins.setdefault(same, [])
        if same != k:
            twins[same].append(k)
    return twins


def keep_freed_memory():
    """numpy's temporaries of a picture's size are megabytes: glibc gives
    each back to the system when it is freed and faults fresh pages in for
    the next (most of the time of comparing two pictures: 40 ms where the
    arithmetic takes 3). Blocks up to 32 MB (a picture of 2,000 x 2,000
    pixels) now come from the heap, and the heap keeps up to 1 GB freed,
    in this process and the ones it forks."""
    import ctypes
    try:
        libc = ctypes.CDLL("libc.so.6")
    except OSError:
        return
    m_trim_threshold, m_mmap_threshold = -1, -3
    libc.mallopt(m_mmap_threshold, 32 << 20)
    libc.mallopt(m_trim_threshold, 1 << 30)


def plain_number(v):
    """A numpy scalar the vectorised measures leave in an entry (bool_,
    int64), as json writes it: its Python value."""
    if isinstance(v, np.generic):
        return v.item()
    raise TypeError("%r is not JSON serializable" % (v,))


def limit_memory():
    """klayout's merge of some read-back files grows past 10 GB: 4 GB at most."""
    import resource
    resource.setrlimit(resource.RLIMIT_AS, (4 << 30, 4 << 30))


def reported_step(rep):
    """The step (nm) a report says the shape was moved or lost by more
    than: "one step of the file (0.0001 inch)", "moved by more than 0.1 um
    (the overlap of the pieces)", "lost by more than 6.35 um"; 0
    when silent."""
    for text in rep["changed"] + ([rep["lost"]] if rep["lost"] else []):
        m = re.search(r"(?:one step of the file \(|(?:lost|moved) by more than )([0-9.e+-]+) (um|inch)", text)
        if m:
            return float(m.group(1)) * (1000 if m.group(2) == "um" else 25.4e6)
    return 0


def reported_without_advice(rep):
    texts = ([rep["lost"]] if rep["lost"] else []) + rep["changed"]
    return any(advice(t) is None for t in texts)


def verdicts(e):
    """The rules broken by one export."""
    faults = []
    rep = e["report"]
    if e.get("unjudged"):
        return ["not judged"]
    off = e["missing"] + e["beyond"]
    limit = TOLERANCE + e["floor"]
    silent = not rep["lost"] and not rep["changed"]
    if rep["rc"] not in (0, 1):
        faults.append("failed")
    elif silent and off > limit:
        faults.append("silent but off")
    if rep["lost"] and e["missing"] < MIN_OFF:
        faults.append("lost but kept")
    # Read back, nothing lies further than the step from the shape, nor
    # misses it by more (klayout's sizing; unknown for Gerber).
    near = not e.get("far", False)
    if rep["changed"] and not rep["lost"] and off < MIN_OFF and near:
        faults.append("changed but exact")
    if reported_without_advice(rep) and off < MIN_OFF and near:
        faults.append("reported but exact")
    if rep["lost"] and "without regions" in rep["lost"] and e["opts"].get("Polygons") == "2":
        faults.append("lost with regions")
    if e["advised"] and (rep["lost"] or rep["changed"]):
        faults.append("advice did not help")
    if rep["rc"] == 0 and rep["lost"]:
        faults.append("lost but exit 0")
    if "klayout_area_um2" in e and abs(e["klayout_area_um2"] - e["area_um2"]) > 0.002 * e["area_um2"]:
        faults.append("model areas differ")
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("lomcli")
    ap.add_argument("work")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=40)
    ap.add_argument("--first", type=int, default=0)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--keep", action="store_true")
    ap.add_argument("--json", help="write every export's judgement here")
    ap.add_argument("--variants", default="",
                    help='only the exports whose names begin so, comma-separated ("gbr-necessary,emk")')
    ap.add_argument("--kinds", default="standard", type=lambda t: kinds_of(t) and t,
                    help='the shapes: "standard" (every kind of object), "curved" (long curved polygons of '
                         '1,000-20,000 vertices: %s), "all", or kinds by name, comma-separated'
                         % ", ".join(CURVED_KINDS))
    ap.add_argument("--reference", default="auto", choices=("auto", "klayout", "scan"),
                    help='what judges the files read back: klayout\'s merge ("klayout"), scan_judge.py\'s lines '
                         '("scan"), or klayout but the lines for long shapes and where klayout takes too long '
                         '("auto")')
    ap.add_argument("--timeout", type=float, default=120, help="seconds one export may take (then: failed)")
    ap.add_argument("--fail-on", default="all",
                    help='"all" rules, or "core": a silent export off, a shape lost for want of regions where '
                         'regions are written, a failed export')
    args = ap.parse_args()
    for tool in ("gerbv", "klayout", "convert"):
        if not shutil.which(tool):
            print("SKIP: %s is missing" % tool)
            return 0
    try:
        import gdspy  # noqa: F401
    except ImportError:
        print("SKIP: gdspy is missing")
        return 0
    os.makedirs(args.work, exist_ok=True)
    keep_freed_memory()
    entries, exact_files = [], {}
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(judge_one, args, i): i for i in range(args.first, args.first + args.count)}
        for fut in concurrent.futures.as_completed(futures):
            res, exact = fut.result()
            entries += res
            exact_files[futures[fut]] = exact
    klayout_pass(entries, exact_files, args.work, args.jobs, args.reference)
    entries.sort(key=lambda e: (e["shape"], VARIANTS.index(next(v for v in VARIANTS if v[0] == e["variant"])), e["advised"]))
    broken = {}
    for e in entries:
        e["faults"] = verdicts(e)
        for fault in e["faults"]:
            broken.setdefault(fault, []).append(e)
            print("FAULT %-20s shape %d %-8s %-20s%s missing %.2f %% beyond %.2f %% (floor %.2f %%): %s" % (
                fault, e["shape"], e["kind"], e["variant"], " advised" if e["advised"] else "", 100 * e["missing"],
                100 * e["beyond"], 100 * e["floor"], e["report"]["text"].replace("\n", " | ") or "silent"))
    errors = [e["judge_error"] for e in entries if "judge_error" in e]
    for text in errors:
        print("JUDGE ERROR %s" % text)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(entries, f, default=plain_number)
    first = [e for e in entries if not e["advised"]]
    silent = sum(1 for e in first if not e["report"]["lost"] and not e["report"]["changed"])
    print("seed %d: %d shapes, %d exports (%d silent, %d reported, %d advice followed), %d faults" % (
        args.seed, args.count, len(first), silent, len(first) - silent, len(entries) - len(first),
        sum(len(e["faults"]) for e in entries)) + (", %d files not read (judge errors)" % len(errors) if errors else ""))
    for fault, es in sorted(broken.items()):
        print("  %-22s %d" % (fault, len(es)))
    times = {}
    for e in first:
        times.setdefault(e["variant"], []).append((e["report"]["seconds"], e["shape"]))
    print("export seconds (median, slowest and its shape):", ", ".join(
        "%s %.2f %.2f (%d)" % (v, sorted(t)[len(t) // 2][0], max(t)[0], max(t)[1]) for v, t in times.items()))
    if not args.keep:
        shutil.rmtree(args.work, ignore_errors=True)
    failing = broken if args.fail_on == "all" else {k: v for k, v in broken.items() if k in CORE_RULES}
    return 2 if errors else 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())
