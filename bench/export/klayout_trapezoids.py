# klayout -b -r klayout_trapezoids.py -rd input=FILE [-rd repeats=N]
# The polygons of layer L1 of FILE (flattened) decomposed into trapezoids by
# klayout (Region.decompose_trapezoids_to_region, no merge, one core): prints
# "klayout MS PIECES", the best time of the repeats in milliseconds.
import time

import pya

layout = pya.Layout()
layout.read(globals()["input"])  # set by -rd input=...
layer = next(i for i in layout.layer_indexes() if layout.get_info(i).name == "L1" or layout.get_info(i).layer == 1)
region = pya.Region(layout.top_cell().begin_shapes_rec(layer))
region.merged_semantics = False
best, pieces = None, 0
for _ in range(int(globals().get("repeats", 3))):
    start = time.perf_counter()
    out = region.decompose_trapezoids_to_region()
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
    pieces = out.count()
print(f"klayout {best * 1000:.1f} {pieces}")
