# klayout -b -r xor.py -rd ref=FIXTURE.gds -rd ours=FLAT.gds
# klayout flattens the fixture's top cell; our flattened top cell must cover
# exactly the same area on every layer. Prints one line per layer and
# "XOR clean" or "XOR differs".
import pya

ref_path, our_path = ref, ours
ref = pya.Layout()
ref.read(ref_path)
mine = pya.Layout()
mine.read(our_path)
clean = True
ref_top = ref.cell("TOP")
our_top = mine.cell("TOP")
for li in ref.layer_indexes():
    info = ref.get_info(li)
    theirs = pya.Region(ref_top.begin_shapes_rec(li))
    oi = mine.find_layer(info.layer, info.datatype)
    flat = pya.Region(our_top.begin_shapes_rec(oi)) if oi is not None else pya.Region()
    has_refs = sum(1 for _ in our_top.each_inst())
    diff = theirs ^ flat
    print("layer %d/%d: area %d / %d, xor %d, instances left %d"
          % (info.layer, info.datatype, theirs.area(), flat.area(), diff.area(), has_refs))
    if not diff.is_empty() or has_refs:
        clean = False
print("XOR clean" if clean else "XOR differs")
