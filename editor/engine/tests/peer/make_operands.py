# klayout -b -r make_operands.py -rd out=FILE -rd count=N -rd seed=S
# Writes one large box on layer 1 (the first operand) and N random
# rectangles on layer 2 that overlap it and each other (dbu 1 nm), as CIF.
import random
import pya

rng = random.Random(int(seed))
layout = pya.Layout()
layout.dbu = 0.001
top = layout.create_cell("TOP")
top.shapes(layout.layer(1, 0)).insert(pya.Box(0, 0, 2000000, 1500000))
others = top.shapes(layout.layer(2, 0))
for _ in range(int(count)):
    w, h = 2 * rng.randint(1000, 40000), 2 * rng.randint(1000, 40000)
    x, y = rng.randint(-100000, 2100000), rng.randint(-100000, 1600000)
    others.insert(pya.Box(x, y, x + w, y + h))
layout.write(out)
