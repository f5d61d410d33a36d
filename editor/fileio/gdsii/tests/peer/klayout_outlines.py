# klayout -b -r klayout_outlines.py -rd infile=IN.gds -rd outfile=OUT.txt
# Per layer of the top cell's flattened shapes: "<layer> <polygons> <points> <area um2>",
# the area of the polygons as they stand (not merged).
import pya

layout = pya.Layout()
layout.read(infile)
top = layout.top_cells()[0]
with open(outfile, "w") as out:
    for li in layout.layer_indexes():
        polygons = points = 0
        area = 0
        it = top.begin_shapes_rec(li)
        while not it.at_end():
            shape = it.shape()
            if shape.is_polygon() or shape.is_box() or shape.is_path():
                p = shape.polygon.transformed(it.trans())
                polygons += 1
                points += p.num_points()
                area += p.area()
            it.next()
        out.write("%d %d %d %.6f\n" % (layout.get_info(li).layer, polygons, points, area * layout.dbu ** 2))
