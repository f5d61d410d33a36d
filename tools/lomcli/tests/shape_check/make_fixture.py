# klayout -b -r make_fixture.py -rd out=FILE.gds
# Three levels: "leaf" (two shapes on two layers), "mid" (leaf rotated,
# mirrored, magnified, and as an array of turned cells), "TOP" (mid twice,
# once turned and mirrored, and a 3 x 2 array of leaf). Quarter turns and
# whole magnifications only, so that both flattenings are exact.
import pya

ly = pya.Layout()
ly.dbu = 0.001
l1 = ly.layer(1, 0)
l2 = ly.layer(2, 0)
leaf = ly.create_cell("leaf")
leaf.shapes(l1).insert(pya.Box(0, 0, 2000, 1000))
leaf.shapes(l2).insert(pya.Polygon([pya.Point(0, 0), pya.Point(3000, 0), pya.Point(500, 1500)]))
mid = ly.create_cell("mid")
top = ly.create_cell("TOP")


def place(parent, child, rot, mirror, mag, x, y):
    t = pya.ICplxTrans(mag, rot, mirror, x, y)
    parent.insert(pya.CellInstArray(child.cell_index(), t))


place(mid, leaf, 0, False, 1, 0, 0)
place(mid, leaf, 90, False, 1, 10000, 0)
place(mid, leaf, 0, True, 1, 0, 10000)
place(mid, leaf, 270, False, 2, 20000, 5000)
mid.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(1, False, 30000, 0),
                             pya.Vector(5000, 0), pya.Vector(0, 4000), 2, 3))
place(top, mid, 0, False, 1, 0, 0)
place(top, mid, 90, True, 1, 100000, 0)
top.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(0, False, -20000, 0),
                             pya.Vector(4000, 0), pya.Vector(0, 3000), 3, 2))
ly.write(out)
