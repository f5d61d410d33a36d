# klayout -b -r make_inputs.py -rd kind=KIND -rd out=FILE -rd count=N [-rd seed=S]
# Writes one benchmark input with a fixed seed (dbu 1 nm) and prints its
# figures. Kinds:
#   flat   N boxes and small polygons on eight layers in one structure
#          (-rd labels=F: that fraction of the elements are TEXT labels and as
#          many are paths, e.g. labels=0.001 for 0.1 %)
#   hier   N structures of boxes, each placing two earlier ones (one of them as
#          an array), under a few top structures (-rd labels=F: each structure
#          gets that fraction of its 60 boxes again as TEXT labels, at least one)
#   rects  N random overlapping rectangles on layer 1/0 for the merge; also
#          prints the merged area (square database units)
# The file's format follows its extension (.gds, .cif, .dxf).
import random
import pya

rng = random.Random(int(globals().get("seed", "1")))
n = int(count)
labels = float(globals().get("labels", "0"))
layout = pya.Layout()
layout.dbu = 0.001


def label(shapes, i, x, y):
    """A pin or test-structure name, 1 to 10 um high, as real files carry them."""
    name = ("PIN_%d" % i, "VDD", "GND", "TS%03d" % (i % 1000), "OUT<%d>" % (i % 64))[i % 5]
    shapes.insert(pya.Text(name, pya.Trans(rng.randint(0, 3), False, x, y), 1000 * rng.randint(1, 10), -1))


def flat():
    top = layout.create_cell("TOP")
    layers = [layout.layer(k, 0) for k in range(8)]
    field = int(40000 * n ** 0.5)  # about the same density at every size
    every = int(round(1 / labels)) if labels > 0 else 0
    for i in range(n):
        x, y = rng.randint(0, field), rng.randint(0, field)
        w, h = rng.randint(200, 20000), rng.randint(200, 20000)
        shapes = top.shapes(layers[i % 8])
        if every and i % every == every // 2:
            label(shapes, i, x, y)
        elif every and i % every == every // 2 + 1:
            shapes.insert(pya.Path([pya.Point(x, y), pya.Point(x + w, y), pya.Point(x + w, y + h)], 500))
        elif i % 4:
            shapes.insert(pya.Box(x, y, x + w, y + h))
        else:
            pts = [pya.Point(x, y), pya.Point(x + w, y), pya.Point(x + w, y + h // 2),
                   pya.Point(x + w // 2, y + h), pya.Point(x, y + h // 3)]
            shapes.insert(pya.Polygon(pts))


def hier():
    layers = [layout.layer(k, 0) for k in range(8)]
    cells = []
    for i in range(n):
        cell = layout.create_cell("S%d" % i)
        for k in range(60):
            x, y = rng.randint(0, 200000), rng.randint(0, 200000)
            cell.shapes(layers[k % 8]).insert(pya.Box(x, y, x + rng.randint(100, 5000), y + rng.randint(100, 5000)))
        for k in range(max(1, int(round(60 * labels))) if labels > 0 else 0):
            label(cell.shapes(layers[k % 8]), i * 60 + k, rng.randint(0, 200000), rng.randint(0, 200000))
        if cells:
            a, b = cells[rng.randrange(len(cells))], cells[rng.randrange(len(cells))]
            cell.insert(pya.CellInstArray(a.cell_index(), pya.Trans(rng.randint(0, 3), False, 1000, 2000)))
            cell.insert(pya.CellInstArray(b.cell_index(), pya.Trans(3000, 0), pya.Vector(250000, 0),
                                          pya.Vector(0, 250000), 3, 2))
        cells.append(cell)
    tops = layout.create_cell("TOP")
    for k in range(1, 9):
        tops.insert(pya.CellInstArray(cells[-k].cell_index(), pya.Trans(k * 2000000, 0)))


def rects():
    top = layout.create_cell("TOP")
    layer = layout.layer(1, 0)
    region = pya.Region()
    field = int(3000000 * (n / 10000) ** 0.5)  # the density of 10k in 3 mm at every size
    for _ in range(n):
        w, h = 2 * rng.randint(500, 30000), 2 * rng.randint(500, 30000)
        x, y = rng.randint(0, field), rng.randint(0, field)
        box = pya.Box(x, y, x + w, y + h)
        top.shapes(layer).insert(box)
        region.insert(box)
    print("merged_area %d" % region.merged().area())


{"flat": flat, "hier": hier, "rects": rects}[kind]()
layout.write(out)
print("written %s" % out)
