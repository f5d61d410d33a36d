# klayout -b -r make_rects.py -rd out=FILE -rd count=N -rd seed=S
# Writes N random rectangles (layer 1/0, dbu 1 nm) as CIF and prints the
# area of their merged region in square database units.
import random
import pya

rng = random.Random(int(seed))
layout = pya.Layout()
layout.dbu = 0.001
top = layout.create_cell("TOP")
layer = layout.layer(1, 0)
region = pya.Region()
for _ in range(int(count)):
    w, h = 2 * rng.randint(500, 30000), 2 * rng.randint(500, 30000)
    x, y = rng.randint(0, 3000000), rng.randint(0, 3000000)
    box = pya.Box(x, y, x + w, y + h)
    top.shapes(layer).insert(box)
    region.insert(box)
layout.write(out)
print("merged_area %d" % region.merged().area())
