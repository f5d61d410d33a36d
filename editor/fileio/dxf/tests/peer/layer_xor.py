# Prints, for every layer number of a GDS-II file, the area (square micrometres) of
# the XOR of its merged geometry with that of the DXF layer whose name holds the
# same number, both on a 1 nm grid: "layer area" lines.
#   klayout -b -r layer_xor.py -rd gds=FILE -rd dxf=FILE
import re

import pya


def regions(path, by_name):
    opt = pya.LoadLayoutOptions()
    opt.dxf_polyline_mode = 2
    opt.dxf_circle_points = 72
    opt.dxf_unit = 1.0
    ly = pya.Layout()
    ly.read(path, opt)
    top = ly.top_cells()[0]
    out = {}
    for li in ly.layer_indexes():
        info = ly.get_info(li)
        key = int(re.sub(r"\D", "", info.name)) if by_name else info.layer
        out[key] = pya.Region(top.begin_shapes_rec(li)).merged().transformed(pya.ICplxTrans(ly.dbu / 0.001))
    return out


a, b = regions(gds, False), regions(dxf, True)
for layer in sorted(set(a) | set(b)):
    empty = pya.Region()
    xor = a.get(layer, empty) ^ b.get(layer, empty)
    print("%d %.6f" % (layer, xor.area() / 1e6))
