# klayout batch script (klayout -b -r wire_judge.py -rd gds=FILE -rd data=JSON):
# judges the wire outlines that trellis-run wrote into FILE against the wires
# of JSON (wire_cases.py). The exact outline of a wire is the union of its
# segments' bands (across each segment at its ends; at the wire's two ends
# across the end directions) and, at every corner that turns by more than
# about 11.5 degrees and less than about 168.5, the mitre of its outer side,
# holes kept. The written polygons, merged, must differ from it by no more
# than the rounding of their points to the database unit (and, at corners
# turning by less than 11.5 degrees, which the outline crosses straight
# without a mitre, by the slivers that leaves). Prints one line per failing
# wire and a summary "judged N wires, F failed".
import json
import math
import pya

MITRE_LIMIT = 0.98  # |cos| of the turn beyond which no mitre is drawn


def unit(a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dy)
    return (dx / n, dy / n), n


def place(w):
    c, s = math.cos(math.radians(w["angle"])), math.sin(math.radians(w["angle"]))
    x0, y0 = w["at"]
    return [(x0 + c * x - s * y, y0 + s * x + c * y) for x, y in w["points"]]


def pieces(w):
    """The bands and mitres of a wire in mask coordinates, with the slack
    its corners under the mitre limit allow."""
    pts, h = place(w), w["width"] / 2
    segs = [(i, ) + unit(pts[i], pts[i + 1]) for i in range(len(pts) - 1)]
    ends = []
    for k, (i, u, _) in ((0, segs[0]), (1, segs[-1])):
        if w["ends"]:
            a = math.radians(w["ends"][k] + w["angle"])
            ends.append((math.cos(a), math.sin(a)))
        else:
            ends.append(u)
    out, slack = [], 0.0
    for k, (i, u, n) in enumerate(segs):
        nl = (-u[1], u[0])
        s0 = ends[0] if k == 0 else u
        s1 = ends[1] if k == len(segs) - 1 else u
        a, b = pts[i], pts[i + 1]
        n0, n1 = (-s0[1], s0[0]), (-s1[1], s1[0])
        out.append([(a[0] - h * n0[0], a[1] - h * n0[1]), (b[0] - h * n1[0], b[1] - h * n1[1]),
                    (b[0] + h * n1[0], b[1] + h * n1[1]), (a[0] + h * n0[0], a[1] + h * n0[1])])
        if k == 0:
            continue
        _, v, m = segs[k - 1]
        cosine = v[0] * u[0] + v[1] * u[1]
        cross = v[0] * u[1] - v[1] * u[0]
        if cosine >= MITRE_LIMIT:
            theta = math.acos(min(1.0, cosine))
            slack += h * theta * theta * (m + n) + 2 * h * h * theta
            continue
        if cosine <= -MITRE_LIMIT:
            continue
        side = -h if cross > 0 else h  # the outer side: right of a left turn
        vl = (-v[1], v[0])
        e1 = (a[0] + side * vl[0], a[1] + side * vl[1])
        e2 = (a[0] + side * nl[0], a[1] + side * nl[1])
        den = v[0] * u[1] - v[1] * u[0]
        t = ((e2[0] - e1[0]) * u[1] - (e2[1] - e1[1]) * u[0]) / den
        tip = (e1[0] + t * v[0], e1[1] + t * v[1])
        out.append([a, e1, tip, e2])
    return out, slack


def polygon(points, dbu):
    return pya.Polygon([pya.Point(int(round(x / dbu)), int(round(y / dbu))) for x, y in points])


layout = pya.Layout()
layout.read(gds)
dbu = layout.dbu
written = pya.Region(layout.top_cell().begin_shapes_rec(layout.layer(0, 0)))
written.merge()
wires = json.load(open(data))
exact = pya.Region()
allowed = []
for w in wires:
    parts, slack = pieces(w)
    for p in parts:
        exact.insert(polygon(p, dbu))
    length = sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(w["points"], w["points"][1:]))
    perimeter = 2 * length + 4 * w["width"] * len(w["points"])
    allowed.append(2 * perimeter * dbu + slack + 1e-9 * length * w["width"])
exact.merge()
spacing, per_row = 2000.0, 60
missing = [0.0] * len(wires)
extra = [0.0] * len(wires)
for kind, region in (("missing", exact - written), ("extra", written - exact)):
    for poly in region.each():
        box = poly.bbox().center()
        k = int(round(box.y * dbu / spacing)) * per_row + int(round(box.x * dbu / spacing))
        area = poly.area() * dbu * dbu
        if 0 <= k < len(wires):
            (missing if kind == "missing" else extra)[k] += area
        else:
            print("a polygon outside every wire's cell at %s" % box)
failed = 0
for k, w in enumerate(wires):
    if missing[k] + extra[k] > allowed[k]:
        failed += 1
        print("wire %d: %.6f um2 missing, %.6f extra, allowed %.6f: width %g points %s angle %g ends %s" %
              (k, missing[k], extra[k], allowed[k], w["width"], w["points"], w["angle"], w["ends"]))
print("judged %d wires, %d failed" % (len(wires), failed))
