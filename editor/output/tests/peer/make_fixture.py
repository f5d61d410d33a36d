# klayout -b -r make_fixture.py -rd out=FILE.gds
# A hierarchical layout on layer 1 (boxes, a polygon with a slanted edge,
# rotated, mirrored and magnified placements, an array, overlaps) written as
# GDS-II; prints the merged area of layer 1 in square micrometres and its
# perimeter in micrometres, flattened.
import pya

ly = pya.Layout()
ly.dbu = 0.001
top = ly.create_cell("TOP")
leaf = ly.create_cell("LEAF")
mid = ly.create_cell("MID")
l1, l2 = ly.layer(1, 0), ly.layer(2, 0)

leaf.shapes(l1).insert(pya.Box(0, 0, 60000, 30000))
leaf.shapes(l1).insert(pya.Polygon([pya.Point(0, 40000), pya.Point(50000, 40000),
                                    pya.Point(20000, 90000)]))
leaf.shapes(l2).insert(pya.Box(-5000, -5000, 100000, 100000))

for i, rot in enumerate([pya.Trans.R0, pya.Trans.R90, pya.Trans.R180, pya.Trans.M45]):
    mid.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(rot, pya.Vector(i * 200000, 0))))
mid.shapes(l1).insert(pya.Box(-20000, -150000, 700000, -120000))

top.insert(pya.CellInstArray(mid.cell_index(), pya.Trans(pya.Vector(0, 0))))
top.insert(pya.CellInstArray(mid.cell_index(), pya.ICplxTrans(1.5, 30, False, 100000, 500000)))
top.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(pya.Vector(0, 1200000)),
                             pya.Vector(100000, 0), pya.Vector(0, 120000), 5, 3))
top.shapes(l1).insert(pya.Box(-300000, -300000, -100000, 1500000))
top.shapes(l1).insert(pya.Box(-250000, 1400000, 400000, 1550000))  # overlaps the strip
ly.write(out)

region = pya.Region(top.begin_shapes_rec(l1)).merged()
print("%.6f %.6f" % (region.area() * ly.dbu * ly.dbu, region.perimeter() * ly.dbu))
