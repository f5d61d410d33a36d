# klayout -b -r sized_compare.py -rd ref=FIXTURE.gds -rd ours=GROWN.gds -rd d=NM
# klayout sizes the fixture's polygons by d database units (mode 2: corners
# bending by up to 90 degrees keep their mitred point); per layer, the area
# of our grown or shrunk top cell must be within 0.1 % of klayout's. Prints
# one line per layer (with the XOR area, for information) and "AREAS AGREE"
# or "AREAS DIFFER".
import pya

ref_path, our_path, grow = ref, ours, int(d)
theirs_layout = pya.Layout()
theirs_layout.read(ref_path)
mine = pya.Layout()
mine.read(our_path)
agree = True
for li in theirs_layout.layer_indexes():
    info = theirs_layout.get_info(li)
    theirs = pya.Region(theirs_layout.cell("TOP").begin_shapes_rec(li)).sized(grow)
    oi = mine.find_layer(info.layer, info.datatype)
    ours_region = pya.Region(mine.cell("TOP").begin_shapes_rec(oi)) if oi is not None else pya.Region()
    a, b = theirs.area(), ours_region.area()
    relative = abs(a - b) / a if a else float(b != 0)
    print("layer %d/%d: klayout %d, ours %d, relative %.6f, xor %d"
          % (info.layer, info.datatype, a, b, relative, (theirs ^ ours_region).area()))
    if relative > 0.001:
        agree = False
print("AREAS AGREE" if agree else "AREAS DIFFER")
