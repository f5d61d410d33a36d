# Writes a GDS-II file with gdspy (run with /usr/bin/python3):
#   make_gdspy.py OUT.gds
# References with reflection, 90-degree angles and magnification, arrays,
# paths of path types 0, 1 and 2, polygons of 300 points, a 10 nm database unit.
import math
import sys

import gdspy

lib = gdspy.GdsLibrary(unit=1e-6, precision=1e-8)
leaf = gdspy.Cell("LEAF", exclude_from_current=True)
leaf.add(gdspy.Rectangle((0, 0), (2, 1), layer=1))
leaf.add(gdspy.Polygon([(0, 0), (3, 0), (0, 4)], layer=2, datatype=3))
mid = gdspy.Cell("MID_CELL", exclude_from_current=True)
mid.add(gdspy.CellReference(leaf, (5, 5), rotation=90, x_reflection=True))
mid.add(gdspy.CellReference(leaf, (-5, 2), rotation=270, magnification=2))
mid.add(gdspy.CellReference(leaf, (10, -3), rotation=180, magnification=0.5, x_reflection=True))
top = gdspy.Cell("TOP", exclude_from_current=True)
top.add(gdspy.CellReference(mid, (0, 0)))
top.add(gdspy.CellArray(leaf, 4, 3, (5, 7), origin=(100, 0)))
top.add(gdspy.CellArray(mid, 2, 2, (40, 30), origin=(-200, 50), rotation=90, magnification=1.5))
top.add(gdspy.CellArray(leaf, 3, 1, (6, 6), origin=(0, -100), x_reflection=True))
for pathtype, y in ((0, 0), (1, 20), (2, 40)):
    path = gdspy.FlexPath([(200, y), (230, y), (230, y + 10), (260, y + 15)], 2.0,
                          ends=["flush", "round", "extended"][pathtype], layer=4, gdsii_path=True)
    top.add(path)
ring = [(300 + 50 * math.cos(2 * math.pi * i / 300) * (1 + 0.1 * (i % 2)),
         50 * math.sin(2 * math.pi * i / 300) * (1 + 0.1 * (i % 2))) for i in range(300)]
top.add(gdspy.Polygon(ring, layer=5))
top.add(gdspy.Rectangle((-50, -50), (-20, -10), layer=6, datatype=1))
for cell in (leaf, mid, top):
    lib.add(cell)
lib.write_gds(sys.argv[1])
