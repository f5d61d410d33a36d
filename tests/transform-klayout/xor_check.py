# klayout -b -r xor_check.py -rd original=A.cif -rd transformed=B.cif -rd angle=DEG -rd mag=M
# klayout transforms the flattened original by the rotation about the origin
# and then the magnification, and compares it with the flattened transformed
# file layer by layer (layers matched by name): their XOR must be empty.
import sys
import pya


def flat_regions(path):
    ly = pya.Layout()
    ly.read(path)
    top = ly.top_cells()[0]
    regions = {}
    for li in ly.layer_indexes():
        name = ly.get_info(li).to_s()
        region = pya.Region(top.begin_shapes_rec(li))
        region.merge()
        if not region.is_empty():
            regions[name] = region
    return ly.dbu, regions


dbu_a, ours = flat_regions(transformed)
dbu_b, theirs = flat_regions(original)
if dbu_a != dbu_b:
    sys.exit("database units differ: %g / %g" % (dbu_a, dbu_b))
move = pya.ICplxTrans(float(mag), float(angle), False, 0, 0)
failures = 0
for name in sorted(set(ours) | set(theirs)):
    expected = theirs[name].transformed(move) if name in theirs else pya.Region()
    got = ours.get(name, pya.Region())
    diff = (expected ^ got).merged()
    print("layer %s: area %.6f / %.6f um2, xor area %.6f um2" %
          (name, got.area() * dbu_a * dbu_a, expected.area() * dbu_a * dbu_a,
           diff.area() * dbu_a * dbu_a))
    if not diff.is_empty():
        failures += 1
if failures or not ours:
    sys.exit("%d layers differ" % failures)
print("xor empty")
