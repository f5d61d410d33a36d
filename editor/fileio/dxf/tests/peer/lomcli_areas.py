# Our DXF opens in klayout with the per-layer areas that `lomcli stats` gives:
#   /usr/bin/python3 lomcli_areas.py LOMCLI LAYER_AREAS_SCRIPT WORK_FOLDER
# A GDS-II file (gdspy: polygons, rectangles, references mirrored, turned and
# magnified, arrays plain, turned, mirrored and magnified; nothing overlaps on
# a layer) is converted to DXF by lomcli; lomcli stats of the DXF, klayout's
# merged areas of the same DXF and klayout's areas of the GDS-II file must
# agree layer by layer, and every array is one INSERT.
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
top.add(gdspy.CellArray(leaf, 3, 2, (6, 8), origin=(200, 0), rotation=90))
top.add(gdspy.CellArray(leaf, 2, 3, (7, 9), origin=(300, 0), rotation=30, magnification=1.5,
                        x_reflection=True))
top.add(gdspy.CellArray(leaf, 2, 2, (6, 8), origin=(400, 0), rotation=180, x_reflection=True))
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
listing = subprocess.run(["klayout", "-b", "-r", areas_script, "-rd", "infile=" + gds],
                         check=True, capture_output=True, text=True).stdout
source = {int(m.group(1)): float(m.group(2)) for m in re.finditer(r"^(\d+)/\d+ ([\d.]+)$", listing, re.M)}
print("lomcli stats:", ours)
print("klayout:     ", theirs)
print("klayout GDS: ", source)
if sorted(ours) != sorted(theirs) or sorted(ours) != sorted(source) or len(ours) != 4:
    sys.exit("the layers differ")
for layer, area in ours.items():
    for name, other in (("klayout", theirs[layer]), ("the GDS-II file", source[layer])):
        if abs(other - area) > 1e-6 * max(1.0, area):
            sys.exit("layer %d: lomcli %f, %s %f" % (layer, area, name, other))
# Areas alone would not see an element in the wrong place: the XOR of the two
# files must be no more than the grid rounding along the outlines.
xor_script = os.path.join(os.path.dirname(areas_script), "layer_xor.py")
listing = subprocess.run(["klayout", "-b", "-r", xor_script, "-rd", "gds=" + gds, "-rd", "dxf=" + dxf],
                         check=True, capture_output=True, text=True).stdout
for m in re.finditer(r"^(\d+) ([\d.]+)$", listing, re.M):
    if float(m.group(2)) > 0.1:
        sys.exit("layer %s: the DXF differs from the GDS-II file by %s square micrometres"
                 % (m.group(1), m.group(2)))
with open(dxf, newline="") as f:
    inserts = f.read().count("\r\nINSERT\r\n")
if inserts != 7:
    sys.exit("%d INSERTs for 3 references and 4 arrays" % inserts)
