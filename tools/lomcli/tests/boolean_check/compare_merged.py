# klayout -b -r compare_merged.py -rd source=FILE -rd merged=FILE
# Prints the merged area of the source, the area of our merged file and the
# area of their exclusive or, all in square database units (1 nm).
import pya


def region_of(path):
    layout = pya.Layout()
    layout.read(path)
    region = pya.Region()
    scale = pya.CplxTrans(layout.dbu / 0.001)
    for cell in layout.top_cells():
        for li in layout.layer_indexes():
            region.insert(pya.Region(cell.begin_shapes_rec(li)).transformed(pya.ICplxTrans(layout.dbu / 0.001)))
    return region


source = region_of(source)
ours = region_of(merged)
print("source_merged %d" % source.merged().area())
print("ours %d" % ours.merged().area())
print("xor %d" % (source ^ ours).area())
