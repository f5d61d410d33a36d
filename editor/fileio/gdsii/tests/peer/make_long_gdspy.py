# Writes a GDS-II file with gdspy (run with /usr/bin/python3):
#   make_long_gdspy.py OUT.gds
# Outlines of more than 8190 points, which gdspy writes as one BOUNDARY with
# several XY records: on layer 1 a ring of about 20,000 points (gdspy.Round,
# not fractured), on layer 2 a wavy polygon of 32,000 points, and on layer 3
# a small triangle after them.
import math
import sys
import warnings

import gdspy

warnings.simplefilter("ignore")  # gdspy warns of polygons beyond 8190 points
lib = gdspy.GdsLibrary(unit=1e-6, precision=1e-9)
top = gdspy.Cell("TOP", exclude_from_current=True)
top.add(gdspy.Round((0, 0), 100, inner_radius=90, tolerance=5e-6, max_points=0, layer=1))
wavy = [((500 + 20 * math.sin(40 * t)) * math.cos(t), (500 + 20 * math.sin(40 * t)) * math.sin(t))
        for t in (2 * math.pi * k / 32000 for k in range(32000))]
top.add(gdspy.Polygon(wavy, layer=2))
top.add(gdspy.Polygon([(0, 0), (10, 0), (0, 10)], layer=3))
lib.add(top)
lib.write_gds(sys.argv[1])
