# Areas of the boolean operations of two polygon groups, computed by KLayout's Region.
#   klayout -b -r region_areas.py -rd infile=FILE
# FILE: "CASE name" starts a case; "A x1 y1 x2 y2 ..." or "B ..." adds a polygon to a group.
# Prints "name op area" for op = union, intersection, xor, difference (A minus B), with
# areas in square database units.
import pya

cases = []
with open(infile) as f:
    for line in f:
        parts = line.split()
        if not parts:
            continue
        if parts[0] == "CASE":
            cases.append((parts[1], {"A": pya.Region(), "B": pya.Region()}))
            continue
        coords = [int(v) for v in parts[1:]]
        points = [pya.Point(coords[i], coords[i + 1]) for i in range(0, len(coords), 2)]
        cases[-1][1][parts[0]].insert(pya.Polygon(points))

for name, groups in cases:
    a, b = groups["A"], groups["B"]
    for op, region in (("union", a + b), ("intersection", a & b), ("xor", a ^ b), ("difference", a - b)):
        print("%s %s %d" % (name, op, region.merged().area()))
