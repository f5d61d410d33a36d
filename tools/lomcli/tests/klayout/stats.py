# klayout -b -r stats.py -rd infile=FILE
# Per layer of the flattened top cell: the number of shapes and their summed
# area in square micrometres, keyed by the layer's name as the file gives it.
import pya

ly = pya.Layout()
ly.read(infile)
top = ly.top_cells()[0]
dbu = ly.dbu
for li in ly.layer_indexes():
    info = ly.get_info(li)
    n, a = 0, 0
    it = top.begin_shapes_rec(li)
    while not it.at_end():
        sh = it.shape()
        if sh.is_polygon() or sh.is_box() or sh.is_path() or sh.is_simple_polygon():
            n += 1
            a += sh.polygon.transformed(it.trans()).area2() / 2.0  # area() drops half units
        it.next()
    if n:
        print("layer %s objects=%d area=%.6f" % (info.name or info.to_s(), n, a * dbu * dbu))
box = top.bbox()
print("bbox %.3f %.3f %.3f %.3f" % (box.left * dbu, box.bottom * dbu, box.right * dbu, box.top * dbu))
