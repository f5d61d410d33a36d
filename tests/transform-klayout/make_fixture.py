# klayout -b -r make_fixture.py -rd out=FILE.cif
# A hierarchical layout written by klayout as CIF for the transform check:
# boxes of odd sizes, polygons, a wire, a cell placed in all eight
# orientations inside another placed turned and mirrored, and an array.
import pya

ly = pya.Layout()
ly.dbu = 0.001
top = ly.create_cell("TOP")
leaf = ly.create_cell("LEAF")
mid = ly.create_cell("MID")
l1, l2, l3 = ly.layer(1, 0), ly.layer(2, 0), ly.layer(5, 0)

leaf.shapes(l1).insert(pya.Box(0, 0, 1001, 501))
leaf.shapes(l1).insert(pya.Box(-301, 777, -100, 1000))
leaf.shapes(l2).insert(pya.Polygon([pya.Point(0, 0), pya.Point(333, 0), pya.Point(333, 701),
                                    pya.Point(151, 903), pya.Point(0, 701)]))
# Extended by half the width at both ends: the plain CIF wire.
leaf.shapes(l3).insert(pya.Path([pya.Point(0, -500), pya.Point(1500, -500), pya.Point(1500, 900)],
                                120, 60, 60))

for i, rot in enumerate([pya.Trans.R0, pya.Trans.R90, pya.Trans.R180, pya.Trans.R270,
                         pya.Trans.M0, pya.Trans.M45, pya.Trans.M90, pya.Trans.M135]):
    mid.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(rot, pya.Vector(i * 3001, 17))))
mid.shapes(l2).insert(pya.Box(-7, -5003, 4001, -2999))

top.insert(pya.CellInstArray(mid.cell_index(), pya.Trans(pya.Vector(101, -203))))
top.insert(pya.CellInstArray(mid.cell_index(), pya.Trans(pya.Trans.M45, pya.Vector(-10001, 3))))
top.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(pya.Trans.R270, pya.Vector(0, 20000)),
                             pya.Vector(2503, 0), pya.Vector(0, 1601), 4, 3))
top.shapes(l1).insert(pya.Box(-30001, -30000, -25000, -19999))
top.shapes(l3).insert(pya.Polygon([pya.Point(5000, 5000), pya.Point(9001, 5000),
                                   pya.Point(7000, 8333)]))
ly.write(out)
