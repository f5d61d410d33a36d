# /usr/bin/python3 flashes_to_gds.py TEXT GDS
# TEXT: "cell NAME", then "source x y x y ..." and "piece x y x y x y x y"
# lines (database units of 1 nm). Each cell gets its source polygon on layer 1
# and every piece as a polygon on layer 2.
import sys
import gdspy

lib = gdspy.GdsLibrary(unit=1e-6, precision=1e-9)
cell = None
with open(sys.argv[1]) as f:
    for line in f:
        words = line.split()
        if not words:
            continue
        if words[0] == "cell":
            cell = gdspy.Cell(words[1], exclude_from_current=True)
            lib.add(cell)
            continue
        v = [int(w) * 1e-3 for w in words[1:]]
        pts = list(zip(v[0::2], v[1::2]))
        cell.add(gdspy.Polygon(pts, layer=1 if words[0] == "source" else 2))
lib.write_gds(sys.argv[2])
