# klayout -b -r merged_area.py -rd files=A.cif,B.cif
# Prints per file: the name, the merged area in square micrometres and the
# number of shapes.
import pya

for name in files.split(","):
    ly = pya.Layout()
    ly.read(name)
    region = pya.Region()
    shapes = 0
    for top in ly.top_cells():
        for li in ly.layer_indexes():
            it = top.begin_shapes_rec(li)
            while not it.at_end():
                shapes += 1
                it.next()
            region += pya.Region(top.begin_shapes_rec(li))
    print("%s %.6f %d" % (name, region.merged().area() * ly.dbu * ly.dbu, shapes))
