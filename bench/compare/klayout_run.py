# klayout -b -r klayout_run.py -rd what=read|merge -rd file=FILE
# The peer's side of compare.py: reads the file (and merges layer 1/0 of it
# flattened) and prints the seconds inside the run (wall and CPU), without
# klayout's start.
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
print("seconds %.6f cpu %.6f" % (time.time() - t0, time.process_time() - c0))
