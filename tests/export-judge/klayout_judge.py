# klayout -b -r klayout_judge.py -rd jobs=JOBS.txt -rd out=RESULTS.txt [-rd budget=SECONDS]
#
# Each line of JOBS.txt: "<key> <exact.txt> <file.gds> <scale> <step nm>". exact.txt
# holds the exact shape as polygons, one a line of x y pairs in nm (their
# union, each even-odd); file.gds is what was read of an exported file
# (every layer: the flashes flash_files.py read, on a grid of 0.01 nm; any
# grid down to 1 nm serves), scaled by <scale> about the origin.
# Writes per line "<key> <exact um2> <read um2> <missing um2> <beyond um2>
# <edges um>" after merging both on the finer grid (edges: the length of the
# outlines of the shapes read, before merging: what rounding to the file's
# grid can move), then
# "<missing beyond a step um2> <beyond by more than a step um2>" (0 0 when
# the step is 0 or the areas differ by more than FAR_CHECKED of the shape),
# or "<key> unjudged" when merging what was read takes longer than the
# budget (thousands of flashes at slightly different angles cross each other
# everywhere: klayout's merge of such a file can take hours).
import math
import time

import pya

BUDGET = float(globals().get("budget", "30"))
CHUNK = 200
FAR_CHECKED = 0.005
DISK_SIDES = 32


def exact_region(path):
    region = pya.Region()
    with open(path) as f:
        for line in f:
            v = [float(t) for t in line.split()]
            if len(v) < 6:
                continue
            pts = [pya.Point(int(round(v[k])), int(round(v[k + 1]))) for k in range(0, len(v) - 1, 2)]
            region.insert(pya.Polygon(pts, True))
    # Each polygon on its own even-odd, then the union of them all.
    return region.merged()


def read_region(path, scale):
    """The union of what was read, merged a chunk at a time, on a grid of
    its own database unit or 1 nm, whichever is finer; the length of the
    outlines read (um) and the grid's units per nm; None past the budget."""
    ly = pya.Layout()
    ly.read(path)
    polygons = []
    if ly.top_cells():
        top = ly.top_cells()[0]
        for li in ly.layer_indexes():
            for p in pya.Region(top.begin_shapes_rec(li)).each():
                polygons.append(p)
    start = time.time()
    edges = sum(p.perimeter() for p in polygons) * scale * ly.dbu
    region = pya.Region()
    for k in range(0, len(polygons), CHUNK):
        chunk = pya.Region()
        for p in polygons[k:k + CHUNK]:
            chunk.insert(p)
        region = (region + chunk).merged()
        if time.time() - start > BUDGET:
            return None, 0, 1
    per_nm = max(1, int(round(0.001 / ly.dbu)))
    factor = scale * ly.dbu / 0.001 * per_nm
    if abs(factor - 1) > 1e-12:
        region = region.transformed(pya.ICplxTrans(factor, 0, False, 0, 0))
    return region.merged(), edges, per_nm


def within(region, d):
    """What lies within d of the region, or a little less: the region and
    its outline's edges swept by a polygon inside the circle of radius d.
    (Sizing reaches out to a square round each corner, d * sqrt(2) away;
    a polygon with holes swept whole would sweep the lines cut to them.)"""
    # Corners rounded towards the centre (floor would move those on the
    # negative side out past the circle).
    disk = pya.Polygon([pya.Point(int(d * math.cos(2 * math.pi * k / DISK_SIDES)),
                                  int(d * math.sin(2 * math.pi * k / DISK_SIDES)))
                        for k in range(DISK_SIDES)])
    swept = pya.Region()
    for edge in region.edges().each():
        swept.insert(disk.minkowski_sum(edge, False))
    return region + swept


def area(region, per_nm):
    return region.area() * 1e-6 / (per_nm * per_nm)


with open(jobs) as f, open(out, "w") as o:
    for line in f:
        parts = line.split()
        if len(parts) != 5:
            continue
        key, exact, gds, scale, step = parts
        got, edges, per_nm = read_region(gds, float(scale))
        if got is None:
            o.write("%s unjudged\n" % key)
            o.flush()
            continue
        want = exact_region(exact)
        if per_nm != 1:
            want = want.transformed(pya.ICplxTrans(per_nm, 0, False, 0, 0))
        missing = want - got
        beyond = got - want
        # Only where the areas are close (the sweeps are slow).
        step = int(round(float(step)))
        close = step > 0 and area(missing, per_nm) + area(beyond, per_nm) < FAR_CHECKED * area(want, per_nm)
        # The export reports what lies further than the step and a nm; the
        # exact shape here is on whole nm (its corners rounded), what was
        # read on whole nm or finer, so such a part may read up to a nm
        # nearer.
        far_missing = area(want - within(got, step * per_nm), per_nm) if close else 0
        far_beyond = area(got - within(want, step * per_nm), per_nm) if close else 0
        o.write("%s %.9f %.9f %.9f %.9f %.6f %.9f %.9f\n" % (
            key, area(want, per_nm), area(got, per_nm), area(missing, per_nm), area(beyond, per_nm), edges,
            far_missing, far_beyond))
        o.flush()
