# Writes `count` random rectangles on layer 1 (fixed seed) to `outfile`, then
# prints the merged area inside `window` and the seconds klayout took for it.
import random
import time
import pya

random.seed(1)
ly = pya.Layout()
ly.dbu = 0.001
top = ly.create_cell("TOP")
shapes = top.shapes(ly.layer(1, 0))
for _ in range(int(count)):
    x = random.randint(0, 10000000)
    y = random.randint(0, 10000000)
    shapes.insert(pya.Box(x, y, x + random.randint(1000, 60000), y + random.randint(1000, 60000)))
ly.write(outfile)
x1, y1, x2, y2 = [int(v) for v in window.split(",")]
start = time.time()
win = pya.Box(x1, y1, x2, y2)
region = pya.Region(top.begin_shapes_rec_touching(ly.layer(1, 0), win))
region.merge()
area = (region & pya.Region(win)).area() * ly.dbu * ly.dbu
print("%.6f %.3f" % (area, time.time() - start))
