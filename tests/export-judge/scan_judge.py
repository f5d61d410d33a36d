"""The areas klayout_judge.py finds, for shapes too long for klayout's merge.

An export of a long curve holds thousands of flashes at slightly different
angles, crossing each other everywhere: klayout's merge of them (and any
boolean of them with the shape) can take hours. Here no polygon is merged:
both the exact shape and the flashes read (the GDS file, read by
gdspy) are cut by many horizontal lines; on each line every polygon's
crossings give its spans exactly (even-odd), and lengths of unions of spans
give the areas (the midpoint rule across the lines): the shape, what was
read, what is missing and what lies beyond. A part further than the step
from the other shape is found on the lines too: each span widened by the
step's disk as it cuts the lines within the step (the lines lie at most a
quarter of the step apart).

    judge(exact_txt, gds, scale, step_nm) -> the numbers klayout_judge.py
    writes: exact um2, read um2, missing um2, beyond um2, edges um, missing
    beyond the step um2, beyond by more than the step um2.
"""
import math

import numpy as np

MAX_CROSSINGS = 4e6   # over all lines: the spacing of the lines follows
MIN_LINES = 4000      # across the shape at least
MIN_SPACING = 0.5     # nm: no finer (the exact corners are on whole nm)
BAND = 4e6            # crossings cut at once (memory)
FAR_CHECKED = 0.005   # as klayout_judge.py: the far parts only where the areas are close


def exact_polygons(path):
    out = []
    with open(path) as f:
        for line in f:
            v = [float(t) for t in line.split()]
            if len(v) >= 6:
                # As klayout_judge.py: the exact corners on whole nm.
                out.append(np.round(np.array(v[:len(v) // 2 * 2]).reshape(-1, 2)))
    return out


def gds_polygons(path, scale):
    """Every polygon of the file's top cell, every layer, in nm."""
    import gdspy
    flashes = written_flashes(path)
    if flashes is not None:
        factor, xy = flashes
        # As gdspy reads them: the integers times the file's unit, in its
        # user unit of 1 um.
        return list((factor * xy) * (1e-6 / 1e-9 * scale))
    lib = gdspy.GdsLibrary(infile=path)
    tops = lib.top_level()
    if not tops:
        return []
    factor = lib.unit / 1e-9 * scale
    return [np.asarray(p, dtype=float) * factor for p in tops[0].get_polygons()]


def written_flashes(path):
    """A file as flash_files.write_gds writes it (one cell of four-cornered
    polygons on layer 0), read at once: the unit of its integers (in user
    units) and their corners (n, 4, 2); None for any other file (gdspy reads
    it)."""
    import gdspy
    import flash_files
    with open(path, "rb") as f:
        data = f.read()
    at, factor, cells = 0, None, 0
    while at + 4 <= len(data):
        size, kind = int.from_bytes(data[at:at + 2], "big"), int.from_bytes(data[at + 2:at + 4], "big")
        if size < 4 or kind in (0x0800, 0x0700):  # BOUNDARY, ENDSTR
            break
        if kind == 0x0305 and size == 20:  # UNITS
            factor = gdspy._eight_byte_real_to_float(data[at + 4:at + 12])
        cells += kind == 0x0502  # BGNSTR
        at += size
    ends = np.array([4, 0x0700, 4, 0x0400], dtype=">u2").tobytes()
    body = len(data) - len(ends) - at
    if factor is None or cells != 1 or not data.endswith(ends) or body % flash_files.ELEMENT_BYTES:
        return None
    rows = np.frombuffer(data, dtype=np.uint8, count=body, offset=at).reshape(-1, flash_files.ELEMENT_BYTES)
    head = np.frombuffer(flash_files.boundaries(np.zeros((1, 4, 2)), 1.0), dtype=np.uint8)
    fixed = np.r_[0:20, 60:64]
    if not np.array_equal(rows[:, fixed], np.broadcast_to(head[fixed], (len(rows), len(fixed)))):
        return None
    xy = rows[:, 20:52].copy().view(">i4").astype(np.int64).reshape(-1, 4, 2)
    return factor, xy


class Edges:
    """The edges of polygons, each edge knowing its polygon."""

    def __init__(self, polys):
        polys = [p for p in polys if len(p) >= 3]
        self.count = len(polys)
        if not polys:
            self.x0 = self.y0 = self.x1 = self.y1 = np.zeros(0)
            self.pid = np.zeros(0, dtype=np.int64)
            self.length = 0.0
            return
        a = np.concatenate(polys)
        sizes = np.array([len(p) for p in polys])
        # Each corner's next corner round its polygon.
        nxt = np.arange(1, len(a) + 1)
        nxt[np.cumsum(sizes) - 1] = np.cumsum(sizes) - sizes
        b = a[nxt]
        pid = np.repeat(np.arange(len(polys)), sizes)
        self.length = float(np.hypot(b[:, 0] - a[:, 0], b[:, 1] - a[:, 1]).sum())
        keep = a[:, 1] != b[:, 1]
        self.x0, self.y0, self.x1, self.y1 = a[keep, 0], a[keep, 1], b[keep, 0], b[keep, 1]
        self.pid = pid[keep]

    def rise(self):
        return float(np.abs(self.y1 - self.y0).sum())

    def bounds(self):
        if not len(self.x0):
            return None
        return (min(self.x0.min(), self.x1.min()), min(self.y0.min(), self.y1.min()),
                max(self.x0.max(), self.x1.max()), max(self.y0.max(), self.y1.max()))

    def spans(self, ylo, h, k0, k1):
        """Spans (line, a, b) of every polygon on lines k0..k1-1, the line k
        at ylo + (k + 0.5) h; a line cuts an edge from y low (included) to y
        high (excluded)."""
        lo, hi = np.minimum(self.y0, self.y1), np.maximum(self.y0, self.y1)
        first = np.maximum(np.ceil((lo - ylo) / h - 0.5), k0).astype(np.int64)
        last = np.minimum(np.ceil((hi - ylo) / h - 0.5) - 1, k1 - 1).astype(np.int64)
        n = np.maximum(last - first + 1, 0)
        sel = n > 0
        n, first = n[sel], first[sel]
        x0, y0, x1, y1, pid = self.x0[sel], self.y0[sel], self.x1[sel], self.y1[sel], self.pid[sel]
        edge = np.repeat(np.arange(len(n)), n)
        starts = np.cumsum(n) - n
        k = first[edge] + (np.arange(int(n.sum())) - starts[edge])
        y = ylo + (k + 0.5) * h
        x = x0[edge] + (y - y0[edge]) * (x1[edge] - x0[edge]) / (y1[edge] - y0[edge])
        # By polygon and line (one key), then along the line.
        key = pid[edge] * np.int64(k1 - k0 + 1) + (k - k0)
        # The key comes in runs (each edge's lines in turn) that a stable
        # sort merges fast; a flash crosses a line twice (a pair a key: its
        # span from the smaller to the larger), any other polygon is sorted
        # along the line too.
        order = np.argsort(key, kind="stable")
        key = key[order]
        if len(key) % 2 == 0 and np.array_equal(key[0::2], key[1::2]) and np.all(key[2::2] > key[1:-1:2]):
            x = x[order]
            return k[order][0::2], np.minimum(x[0::2], x[1::2]), np.maximum(x[0::2], x[1::2])
        order = np.lexsort((x, pid[edge] * np.int64(k1 - k0 + 1) + (k - k0)))
        k, x = k[order], x[order]
        # Each polygon crosses each line an even number of times: its spans
        # are the crossings taken in pairs (even-odd).
        assert len(k) % 2 == 0 and np.array_equal(k[0::2], k[1::2])
        return k[0::2], x[0::2], x[1::2]


def union_length(k, a, b, width):
    """The summed length of the union of the spans on every line."""
    if not len(k):
        return 0.0
    off = k.astype(float) * width
    s, e = a + off, b + off
    order = np.argsort(s, kind="stable")
    s, e = s[order], e[order]
    reach = np.maximum.accumulate(e)
    new = np.ones(len(s), dtype=bool)
    new[1:] = s[1:] > reach[:-1]
    starts = np.flatnonzero(new)
    ends = np.append(starts[1:] - 1, len(s) - 1)
    return float((reach[ends] - s[starts]).sum())


def line_unions(spans):
    """The spans of each line joined where they overlap or touch: the same
    union on every line (widened by any distance too), as spans sorted by
    line and along it."""
    k, a, b = spans
    if len(k) < 2:
        return spans
    order = np.lexsort((a, k))
    k, a, b = k[order], a[order], b[order]
    # The running reach along each line, on the ranks of the ends (exact
    # integers) with the line above them: it starts again on each line.
    ends, rank = np.unique(b, return_inverse=True)
    above = (k - k[0]) * np.int64(len(ends))
    reach = ends[np.maximum.accumulate(above + rank) - above]
    new = np.ones(len(k), dtype=bool)
    new[1:] = (k[1:] != k[:-1]) | (a[1:] > reach[:-1])
    starts = np.flatnonzero(new)
    return k[starts], a[starts], np.maximum.reduceat(b, starts)


def widened(spans, h, d, lines):
    """The spans as the disk of radius d swept along them reaches the lines
    within d (the spans themselves included)."""
    k, a, b = spans
    out_k, out_a, out_b = [k], [a], [b]
    reach = int(math.floor(d / h))
    for j in range(-reach, reach + 1):
        r = math.sqrt(max(d * d - (j * h) ** 2, 0.0))
        kk = k + j
        ok = (kk >= 0) & (kk < lines)
        out_k.append(kk[ok])
        out_a.append(a[ok] - r)
        out_b.append(b[ok] + r)
    return np.concatenate(out_k), np.concatenate(out_a), np.concatenate(out_b)


def far_from(mine, other, k0, k1, h, d, lines, width):
    """The area of `mine` on lines k0..k1-1 further than d from `other`."""
    near = widened(other, h, d, lines)
    near = tuple(v[(near[0] >= k0) & (near[0] < k1)] for v in near)
    mine = tuple(v[(mine[0] >= k0) & (mine[0] < k1)] for v in mine)
    return (union_length(*joined(mine, near), width) - union_length(*near, width)) * h


def joined(*sets):
    return tuple(np.concatenate([s[i] for s in sets]) for i in range(3))


def areas(want_e, got_e, ylo, h, lines, width):
    """Shape, read and their union (nm2), on lines h apart."""
    per_line = (want_e.rise() + got_e.rise()) / h / max(lines, 1) + 1
    band = max(int(BAND / per_line), 1)
    want = got = both = 0.0
    for k0 in range(0, lines, band):
        k1 = min(k0 + band, lines)
        w, g = want_e.spans(ylo, h, k0, k1), got_e.spans(ylo, h, k0, k1)
        want += union_length(*w, width) * h
        got += union_length(*g, width) * h
        both += union_length(*joined(w, g), width) * h
    return want, got, both


def far_areas(want_e, got_e, ylo, h, lines, width, d):
    """The shape's area further than d from what was read, and the area
    read further than d from the shape (nm2), on lines h apart."""
    reach = int(math.floor(d / h))
    per_line = (want_e.rise() + got_e.rise()) / h / max(lines, 1) + 1
    band = max(int(BAND / per_line / (2 * reach + 1)), 1)
    far_missing = far_beyond = 0.0
    for k0 in range(0, lines, band):
        k1 = min(k0 + band, lines)
        lo, hi = max(0, k0 - reach), min(lines, k1 + reach)
        # The flashes read overlap each other by the hundred on a line:
        # joined first, far fewer spans are widened and sorted.
        w, g = want_e.spans(ylo, h, lo, hi), line_unions(got_e.spans(ylo, h, lo, hi))
        far_missing += far_from(w, g, k0, k1, h, d, lines, width)
        far_beyond += far_from(g, w, k0, k1, h, d, lines, width)
    return far_missing, far_beyond


def judge(exact_txt, gds, scale, step):
    want_e = Edges(exact_polygons(exact_txt))
    got_e = Edges(gds_polygons(gds, scale))
    boxes = [b for b in (want_e.bounds(), got_e.bounds()) if b]
    d = float(step)
    margin = d + 2
    xlo, ylo = min(b[0] for b in boxes) - margin, min(b[1] for b in boxes) - margin
    xhi, yhi = max(b[2] for b in boxes) + margin, max(b[3] for b in boxes) + margin
    width = (xhi - xlo) + 4 * margin + 10
    h = max((want_e.rise() + got_e.rise()) / MAX_CROSSINGS, MIN_SPACING)
    h = min(h, (yhi - ylo) / MIN_LINES)
    want, got, both = areas(want_e, got_e, ylo, h, int(math.ceil((yhi - ylo) / h)), width)
    missing, beyond = max(both - got, 0.0), max(both - want, 0.0)
    far_missing = far_beyond = 0.0
    if d > 0 and missing + beyond < FAR_CHECKED * want:
        # Lines a quarter to an eighth of the step apart: the disk swept
        # along a span reaches 9 to 17 lines.
        hf = max(d / 8, min(h, d / 4))
        far_missing, far_beyond = far_areas(want_e, got_e, ylo, hf, int(math.ceil((yhi - ylo) / hf)), width, d)
    um2 = 1e-6
    return (want * um2, got * um2, missing * um2, beyond * um2, got_e.length * 1e-3,
            far_missing * um2, far_beyond * um2, h)


if __name__ == "__main__":
    import sys
    import time
    t = time.time()
    print(judge(sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])), time.time() - t)
