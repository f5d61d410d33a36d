# klayout -b -r compare_operation.py -rd source=FILE -rd ours=FILE -rd op=merge|subtract|xor
# klayout's own result of the operation on the source's two layers (layer 1
# the first operand, layer 2 the others), and the area of its exclusive or
# with every shape of our result, in square nanometres.
import pya


def region_of(layout, layers):
    region = pya.Region()
    scale = pya.ICplxTrans(layout.dbu / 0.001)
    for cell in layout.top_cells():
        for li in layers:
            region.insert(pya.Region(cell.begin_shapes_rec(li)).transformed(scale))
    return region


src = pya.Layout()
src.read(source)
first = region_of(src, [li for li in src.layer_indexes() if src.get_info(li).layer == 1])
others = region_of(src, [li for li in src.layer_indexes() if src.get_info(li).layer == 2])
expected = {"merge": first + others, "subtract": first - others, "xor": first ^ others}[op].merged()
mine = pya.Layout()
mine.read(ours)
got = region_of(mine, mine.layer_indexes()).merged()
print("expected %d" % expected.area())
print("ours %d" % got.area())
print("xor %d" % (expected ^ got).area())
