"""Random wires for the outline judge: short and long segments, sharp and
shallow turns, wires that cross themselves and wires that close into rings,
any width and placement angle. Writes a Trellis script of ml::Wire elements
(3 to 200 points), each placed in a cell of its own, and the same wires as
JSON for the judge (wire_judge.py).
Usage: wire_cases.py SEED COUNT SCRIPT JSON"""
import json
import math
import random
import sys

SPACING = 2000.0  # um between the wires' cells; a wire stays within +-600 of its cell
PER_ROW = 60


def turn(rng):
    kind = rng.random()
    if kind < 0.2:
        degrees = rng.uniform(0, 15)  # shallow, some below the mitre limit
    elif kind < 0.4:
        degrees = rng.uniform(150, 179)  # sharp
    else:
        degrees = rng.uniform(0, 179)
    return math.radians(degrees) * rng.choice((-1, 1))


def length(rng):
    return math.exp(rng.uniform(math.log(0.2), math.log(120)))


def walk(rng, width):
    points, angle = [(0.0, 0.0)], rng.uniform(0, 2 * math.pi)
    for i in range(rng.randint(2, 12)):
        if i:
            angle += turn(rng)
        step = length(rng) if rng.random() < 0.7 else rng.uniform(0.2, 1.5) * width
        x, y = points[-1]
        points.append((x + step * math.cos(angle), y + step * math.sin(angle)))
    return points


def ring(rng, width):
    sides = rng.randint(3, 8)
    radius = rng.uniform(1.5, 8) * width + rng.uniform(0, 60)
    start = rng.uniform(0, 2 * math.pi)
    points = [(radius * math.cos(start + 2 * math.pi * k / sides), radius * math.sin(start + 2 * math.pi * k / sides))
              for k in range(sides)]
    end = rng.random()
    if end < 0.4:
        points.append(points[0])  # closes exactly
    elif end < 0.7:  # runs on past the start
        x0, y0 = points[0]
        x1, y1 = points[1]
        t = rng.uniform(0.05, 0.8)
        points.append((x0 + t * (x1 - x0), y0 + t * (y1 - y0)))
    else:  # stops short of it, or beside it
        x0, y0 = points[0]
        points.append((x0 + rng.uniform(-1, 1) * width, y0 + rng.uniform(-1, 1) * width))
    return points


def crossing(rng, width):
    points = []
    for _ in range(rng.randint(4, 9)):
        points.append((rng.uniform(-1, 1) * 80, rng.uniform(-1, 1) * 80))
    return points


def coil(rng, width):
    """A long wire (up to the element's 200 points) that winds round a few
    times and crosses itself: an outline of hundreds of points with holes,
    which the GDS-II writer cuts into pieces."""
    turn = rng.uniform(25, 45)
    points = []
    for i in range(rng.randint(120, 200)):
        a = 2 * math.pi * i / turn
        r = 100 + 60 * math.sin(i * 0.3) + rng.uniform(-20, 20)
        points.append((r * math.cos(a), r * math.sin(a)))
    return points


def wire(rng):
    width = math.exp(rng.uniform(math.log(0.5), math.log(30)))
    kind = rng.random()
    if kind < 0.03:
        return finish(rng, coil(rng, width), min(width, 12))
    points = walk(rng, width) if kind < 0.6 else ring(rng, width) if kind < 0.8 else crossing(rng, width)
    return finish(rng, points, width)


def finish(rng, points, width):
    kept = [points[0]]
    for p in points[1:]:
        if math.hypot(p[0] - kept[-1][0], p[1] - kept[-1][1]) > 0.01:
            kept.append(p)
    if len(kept) < 3 or max(abs(c) for p in kept for c in p) > 400:
        return wire(rng)
    # Some wires give their end directions as angles: those of their end
    # segments, as an unset end takes them (turned ends follow the join of
    # the end direction, not a band).
    ends = None
    if rng.random() < 0.15:
        ends = [math.degrees(math.atan2(b[1] - a[1], b[0] - a[0])) for a, b in ((kept[0], kept[1]), (kept[-2], kept[-1]))]
    return {"width": round(width, 3), "points": [[round(x, 4), round(y, 4)] for x, y in kept],
            "angle": round(rng.uniform(0, 360), 3) if rng.random() < 0.7 else 0.0, "ends": ends}


def main():
    seed, count, script, data = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
    rng = random.Random(seed)
    wires = []
    with open(script, "w") as out:
        for k in range(count):
            w = wire(rng)
            w["at"] = [(k % PER_ROW) * SPACING, (k // PER_ROW) * SPACING]
            wires.append(w)
            xy = ", ".join("[%.4f, %.4f]" % (x, y) for x, y in w["points"])
            ends = "".join(", %.12g" % e for e in w["ends"]) if w["ends"] else ""
            out.write("ml::Wire(cin -> [%.1f, %.1f, %.3f] : wfix(%.3f), {%s}%s);\n" %
                      (w["at"][0], w["at"][1], w["angle"], w["width"], xy, ends))
    with open(data, "w") as out:
        json.dump(wires, out)


main()
