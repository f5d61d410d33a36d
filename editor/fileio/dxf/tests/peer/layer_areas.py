# Prints the merged area of every layer of a layout's top cell in square
# micrometres, one "layer area" line each:
#   klayout -b -r layer_areas.py -rd infile=FILE [-rd by_name=1]
# DXF is read with closed POLYLINEs as polygons and circles of 72 points,
# like the outlines the editor writes to GDS-II.
import pya

opt = pya.LoadLayoutOptions()
opt.dxf_polyline_mode = 2
opt.dxf_circle_points = 72
opt.dxf_unit = 1.0
ly = pya.Layout()
ly.read(infile, opt)
top = ly.top_cells()[0]
for li in ly.layer_indexes():
    region = pya.Region(top.begin_shapes_rec(li))
    if region.is_empty():
        continue
    info = ly.get_info(li)
    key = info.name if "by_name" in globals() else "%d/%d" % (info.layer, info.datatype)
    print("%s %.6f" % (key, region.merged().area() * ly.dbu * ly.dbu))
