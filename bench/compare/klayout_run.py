# klayout -b -r klayout_run.py -rd what=read|merge|stats -rd file=FILE
# The peer's side of compare.py: reads the file (and merges layer 1/0 of it
# flattened, or counts the shapes of every layer flattened and their area)
# and prints the seconds inside the run (wall and CPU), without klayout's start.
import time
import pya

t0, c0 = time.time(), time.process_time()
layout = pya.Layout()
layout.read(file)
if what == "merge":
    top = layout.top_cell()
    region = pya.Region(top.begin_shapes_rec(layout.layer(1, 0)))
    merged = region.merged()
    print("merged_area %d" % merged.area())
if what == "stats":
    top = layout.top_cell()
    for index in layout.layer_indexes():
        region = pya.Region(top.begin_shapes_rec(index))
        print("layer %s objects=%d area=%d" % (layout.get_info(index), region.count(), region.area()))
print("seconds %.6f cpu %.6f" % (time.time() - t0, time.process_time() - c0))
