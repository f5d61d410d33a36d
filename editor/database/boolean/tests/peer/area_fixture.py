# A hierarchical layout for the area calculator's cross-check: overlapping
# shapes, rotated and mirrored references, a regular and a skewed array, a path
# and a polygon with a hole. Writes the GDS-II file and, per layer, the merged
# area inside the window (square micrometres) as "layer area" lines.
# Run: klayout -b -r area_fixture.py -rd outfile=... -rd window=x1,y1,x2,y2
import pya

ly = pya.Layout()
ly.dbu = 0.001
l1 = ly.layer(1, 0)
l2 = ly.layer(2, 0)
l5 = ly.layer(5, 0)

leaf = ly.create_cell("LEAF")
leaf.shapes(l1).insert(pya.Box(0, 0, 10000, 10000))
leaf.shapes(l1).insert(pya.Box(5000, 0, 15000, 10000))
leaf.shapes(l2).insert(pya.Polygon([pya.Point(0, 0), pya.Point(8000, 0), pya.Point(0, 6000)]))
ring = pya.Polygon(pya.Box(0, 20000, 30000, 50000))
ring.insert_hole(pya.Box(10000, 30000, 20000, 40000))
leaf.shapes(l5).insert(ring)

mid = ly.create_cell("MID")
mid.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(pya.Trans.R90, pya.Vector(3000, 1000))))
mid.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(pya.Trans.M45, pya.Vector(-7000, 2000))))
# Straight paths only: the editor joins wire segments round, klayout mitres them.
mid.shapes(l2).insert(pya.Path([pya.Point(0, -5000), pya.Point(40000, -5000)], 2000))
mid.shapes(l2).insert(pya.Path([pya.Point(40000, -6000), pya.Point(40000, 30000)], 2000))

top = ly.create_cell("TOP")
top.insert(pya.CellInstArray(mid.cell_index(), pya.Trans(pya.Vector(0, 0))))
top.insert(pya.CellInstArray(mid.cell_index(), pya.Trans(pya.Vector(12000, 4000))))
top.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(pya.Vector(60000, 0)),
                             pya.Vector(22000, 0), pya.Vector(0, 55000), 4, 3))
top.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(pya.Trans.R180, pya.Vector(0, -20000)),
                             pya.Vector(17000, 3000), pya.Vector(-2000, 21000), 3, 2))
top.shapes(l1).insert(pya.Box(-30000, -30000, 200000, -25000))

ly.write(outfile)
x1, y1, x2, y2 = [int(v) for v in window.split(",")]
win = pya.Box(x1, y1, x2, y2)
for layer, index in ((1, l1), (2, l2), (5, l5)):
    region = pya.Region(top.begin_shapes_rec_touching(index, win))
    region.merge()
    area = (region & pya.Region(win)).area() * ly.dbu * ly.dbu
    print("%d %.6f" % (layer, area))
