# klayout -b -r make_layout.py -rd out=FILE.cif
# A small hierarchical layout written by klayout as CIF: boxes and polygons
# on three layers, a cell placed in all eight orientations, a regular array
# and a nested cell.
import pya

ly = pya.Layout()
ly.dbu = 0.001
top = ly.create_cell("TOP")
leaf = ly.create_cell("LEAF")
mid = ly.create_cell("MID")
l1, l2, l3 = ly.layer(1, 0), ly.layer(2, 0), ly.layer(7, 3)

leaf.shapes(l1).insert(pya.Box(0, 0, 1000, 500))
leaf.shapes(l2).insert(pya.Polygon([pya.Point(0, 0), pya.Point(300, 0), pya.Point(300, 700),
                                    pya.Point(150, 900), pya.Point(0, 700)]))
leaf.shapes(l3).insert(pya.Box(-200, -200, 200, 200))

for i, rot in enumerate([pya.Trans.R0, pya.Trans.R90, pya.Trans.R180, pya.Trans.R270,
                         pya.Trans.M0, pya.Trans.M45, pya.Trans.M90, pya.Trans.M135]):
    mid.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(rot, pya.Vector(i * 3000, 0))))
mid.shapes(l2).insert(pya.Polygon([pya.Point(0, -5000), pya.Point(4000, -5000),
                                   pya.Point(4000, -3000), pya.Point(2000, -4000),
                                   pya.Point(0, -3000)]))

top.insert(pya.CellInstArray(mid.cell_index(), pya.Trans(pya.Vector(0, 0))))
top.insert(pya.CellInstArray(mid.cell_index(), pya.Trans(pya.Trans.R90, pya.Vector(-10000, 0))))
top.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(pya.Vector(0, 20000)),
                             pya.Vector(2500, 0), pya.Vector(0, 1500), 4, 3))
top.shapes(l1).insert(pya.Box(-30000, -30000, -25000, -20000))
ly.write(out)
