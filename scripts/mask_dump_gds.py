#!/usr/bin/python3
"""Turns a mask outline dump into a GDS-II file, for klayout to look at.

The dump (maskOutlineDump in lib/mask/mask.h) holds one block per geometry
element: a line "layer<TAB>type name<TAB>point count", then one line
"x<TAB>y" per outline point, in micrometres. Every element becomes one
boundary on its layer (datatype 0) in the cell TOP; the database unit is
1 nm unless GRID (in metres, for example 1e-11) is given, the user unit
1 um. Layers outside 0..65535 are refused.

Usage: mask_dump_gds.py DUMP OUT.gds [GRID]
"""
import sys

import gdspy


def read_dump(path):
    with open(path, "r", encoding="ascii") as dump:
        lines = [line.rstrip("\r\n") for line in dump]
    position = 0
    while position < len(lines):
        if not lines[position]:
            position += 1
            continue
        fields = lines[position].split("\t")
        if len(fields) != 3:
            raise ValueError("line %d: expected 'layer, type, count'" % (position + 1))
        layer, count = int(fields[0]), int(fields[2])
        if not 0 <= layer <= 65535:
            raise ValueError("line %d: layer %d does not fit GDS-II" % (position + 1, layer))
        if count < 0 or position + 1 + count > len(lines):
            raise ValueError("line %d: %d points announced, fewer given" % (position + 1, count))
        points = [tuple(float(v) for v in lines[position + 1 + i].split("\t")) for i in range(count)]
        yield layer, fields[1], points
        position += 1 + count


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    grid = float(argv[3]) if len(argv) == 4 else 1e-9
    if not 1e-12 <= grid <= 1e-6:
        sys.stderr.write("grid %g m is outside 1e-12 to 1e-6\n" % grid)
        return 2
    library = gdspy.GdsLibrary(unit=1e-6, precision=grid)
    cell = gdspy.Cell("TOP", exclude_from_current=True)
    library.add(cell)
    for layer, _, points in read_dump(argv[1]):
        if len(points) >= 3:
            cell.add(gdspy.Polygon(points, layer=layer, datatype=0))
    library.write_gds(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
