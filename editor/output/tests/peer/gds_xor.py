# klayout -b -r gds_xor.py -rd a=GDS -rd b=GDS
# The merged area of all layers of the top cell of each file (flattened) and
# the area of their XOR, in square micrometres: "area_a area_b xor".
import pya


def region(path):
    ly = pya.Layout()
    ly.read(path)
    top = ly.top_cells()[0]
    r = pya.Region()
    for li in ly.layer_indexes():
        r += pya.Region(top.begin_shapes_rec(li))
    return r.merged(), ly.dbu


ra, dbu = region(a)
rb, _ = region(b)
print("%.6f %.6f %.6f" % (ra.area() * dbu * dbu, rb.area() * dbu * dbu, (ra ^ rb).area() * dbu * dbu))
