# klayout -b -r flash_xor.py -rd infile=GDS [-rd allow=UM]
# For every cell: the source area (layer 1), the part of it that the merged
# pieces (layer 2) leave out, the part of the pieces outside it, and that
# outside part after shrinking by half of `allow` (what is thicker than
# allow, 0.1 um unless given), all in
# square micrometres.
import pya

ly = pya.Layout()
ly.read(infile)
src, pcs = ly.layer(1, 0), ly.layer(2, 0)
dbu2 = ly.dbu * ly.dbu
for c in ly.each_cell():
    a = pya.Region(c.begin_shapes_rec(src)).merged()
    b = pya.Region(c.begin_shapes_rec(pcs)).merged()
    outside = b - a
    thick = outside.sized(-int(round(float(globals().get("allow", 0.1)) / 2 / ly.dbu)))
    print("%s %.6f %.6f %.6f %.6f" % (c.name, a.area() * dbu2, (a - b).area() * dbu2,
                                      outside.area() * dbu2, thick.area() * dbu2))
