# Writes a GDS-II file with klayout (klayout -b -r make_klayout.py -rd out=OUT.gds).
# The same object kinds as the gdspy file, placed by klayout's own writer.
import pya

ly = pya.Layout()
ly.dbu = 0.01
l1 = ly.layer(1, 0)
l2 = ly.layer(2, 7)
l3 = ly.layer(3, 0)
leaf = ly.create_cell("LEAF")
leaf.shapes(l1).insert(pya.Box(0, 0, 200, 100))
leaf.shapes(l2).insert(pya.Polygon([pya.Point(0, 0), pya.Point(300, 0), pya.Point(0, 400)]))
top = ly.create_cell("TOP")
for rot, mirror, mag, x in ((1, True, 1.0, 0), (3, False, 2.0, 1000), (2, True, 0.5, 2000)):
    t = pya.CplxTrans(mag, rot * 90, mirror, pya.DVector(x * ly.dbu, 500 * ly.dbu))
    top.insert(pya.CellInstArray(leaf.cell_index(), pya.ICplxTrans(t)))
top.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(pya.Point(0, -5000)),
                             pya.Vector(500, 0), pya.Vector(0, 700), 4, 3))
top.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(1, True, pya.Point(-5000, 0)),
                             pya.Vector(600, 0), pya.Vector(0, 900), 2, 5))
for i, (bx, ex, round_) in enumerate(((0, 0, False), (100, 100, True), (100, 100, False))):
    path = pya.Path([pya.Point(10000, i * 2000), pya.Point(13000, i * 2000),
                     pya.Point(13000, i * 2000 + 1000)], 200, bx, ex, round_)
    top.shapes(l3).insert(path)
import math
pts = [pya.Point(int(20000 + 3000 * math.cos(2 * math.pi * k / 300) * (1 + 0.1 * (k % 2))),
                 int(3000 * math.sin(2 * math.pi * k / 300) * (1 + 0.1 * (k % 2)))) for k in range(300)]
top.shapes(l1).insert(pya.Polygon(pts))
ly.write(out)
