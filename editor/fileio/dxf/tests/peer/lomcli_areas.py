# Our DXF opens in klayout with the per-layer areas that `lomcli stats` gives:
#   /usr/bin/python3 lomcli_areas.py LOMCLI LAYER_AREAS_SCRIPT WORK_FOLDER
# A GDS-II file (gdspy: polygons, rectangles, references mirrored, turned and
# magnified, arrays; nothing overlaps on a layer) is converted to DXF by
# lomcli; lomcli stats of the DXF and klayout's merged areas of the same DXF
# must agree layer by layer.
import os
import re
import subprocess
import sys

import gdspy

lomcli, areas_script, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)
gds, dxf = os.path.join(work, "in.gds"), os.path.join(work, "out.dxf")

lib = gdspy.GdsLibrary(unit=1e-6, precision=1e-9)
leaf = gdspy.Cell("LEAF", exclude_from_current=True)
leaf.add(gdspy.Rectangle((0, 0), (2, 1), layer=1))
leaf.add(gdspy.Polygon([(0, 2), (3, 2), (0, 5)], layer=2))
top = gdspy.Cell("TOP", exclude_from_current=True)
top.add(gdspy.CellReference(leaf, (20, 0), rotation=90, x_reflection=True))
top.add(gdspy.CellReference(leaf, (40, 0), rotation=270, magnification=2))
top.add(gdspy.CellReference(leaf, (60, 0), rotation=180, magnification=0.5, x_reflection=True))
top.add(gdspy.CellArray(leaf, 4, 3, (5, 7), origin=(100, 0)))
top.add(gdspy.Polygon([(0, -20), (10, -20), (10, -10), (5, -15), (0, -10)], layer=3))
top.add(gdspy.Rectangle((-30, -30), (-20, -25), layer=4))
for cell in (leaf, top):
    lib.add(cell)
lib.write_gds(gds)

subprocess.run([lomcli, "--dxf-unit", "1", "convert", gds, dxf], check=True)
stats = subprocess.run([lomcli, "--dxf-unit", "1", "stats", dxf], check=True,
                       capture_output=True, text=True).stdout
ours = {int(m.group(1)): float(m.group(2))
        for m in re.finditer(r"^layer (\d+) objects=\d+ area=([\d.]+)", stats, re.M)}
listing = subprocess.run(["klayout", "-b", "-r", areas_script, "-rd", "infile=" + dxf,
                          "-rd", "by_name=1"], check=True, capture_output=True, text=True).stdout
theirs = {}
for line in listing.splitlines():
    name, area = line.split()
    theirs[int(re.sub(r"\D", "", name))] = float(area)
print("lomcli stats:", ours)
print("klayout:     ", theirs)
if sorted(ours) != sorted(theirs) or len(ours) != 4:
    sys.exit("the layers differ")
for layer, area in ours.items():
    if abs(theirs[layer] - area) > 1e-6 * max(1.0, area):
        sys.exit("layer %d: lomcli %f, klayout %f" % (layer, area, theirs[layer]))
