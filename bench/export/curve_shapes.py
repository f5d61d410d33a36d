#!/usr/bin/python3
"""Curved shapes for compare_curves.sh, written as CIF (10 nm units, layer L1).

    curve_shapes.py FOLDER [SIZES]

Writes, for each vertex count of SIZES (comma separated, default
1000,4000,8000,16000,32000): ring-N.cif (a C-shaped ring waveguide, 2 um wide,
radius 1 mm), spiral-N.cif (an Archimedean spiral waveguide, 2 um wide, from a
radius of 100 um to 1 mm in three turns) and taper-N.cif (a 1 mm long taper
from 0.5 um to 10 um with a raised-cosine profile), each one polygon of N
vertices; and rings-100.cif and rings-600.cif: 100 and 600 C-shaped rings of
1,000 vertices (radii 100 um to 1 mm) placed on a grid, flat.
"""
import math
import os
import sys

UNIT_NM = 10  # one CIF unit


def cif(points_nm):
    pts = " ".join(f"{round(x / UNIT_NM)} {round(y / UNIT_NM)}" for x, y in points_nm)
    return f"P {pts};\n"


def arc(r, a0, a1, n):
    return [(r * math.cos(a0 + (a1 - a0) * k / (n - 1)), r * math.sin(a0 + (a1 - a0) * k / (n - 1))) for k in range(n)]


def ring(n, radius=1e6, width=2e3, cx=0.0, cy=0.0):
    """A C: the outer arc one way, the inner arc back, the gap on the right."""
    half = n // 2
    a0, a1 = math.radians(20), math.radians(340)
    outer = arc(radius + width / 2, a0, a1, half)
    inner = arc(radius - width / 2, a1, a0, n - half)
    return [(x + cx, y + cy) for x, y in outer + inner]


def spiral(n, r0=1e5, r1=1e6, turns=3, width=2e3):
    half = n // 2
    side = []
    for s in (+1, -1):
        pts = []
        for k in range(half):
            t = k / (half - 1)
            a = 2 * math.pi * turns * t
            r = r0 + (r1 - r0) * t + s * width / 2
            pts.append((r * math.cos(a), r * math.sin(a)))
        side.append(pts)
    return side[0] + side[1][::-1]


def taper(n, length=1e6, w0=500.0, w1=1e4):
    half = n // 2
    top = []
    for k in range(half):
        t = k / (half - 1)
        w = w0 + (w1 - w0) * (1 - math.cos(math.pi * t)) / 2
        top.append((length * t, w / 2))
    return top + [(x, -y) for x, y in reversed(top)]


def write(path, polygons):
    with open(path, "w") as f:
        f.write("(curved shapes for the fracture benchmark);\nL L1;\n")
        for p in polygons:
            f.write(cif(p))
        f.write("E\n")


def main():
    folder = sys.argv[1]
    sizes = [int(s) for s in (sys.argv[2] if len(sys.argv) > 2 else "1000,4000,8000,16000,32000").split(",")]
    os.makedirs(folder, exist_ok=True)
    for n in sizes:
        write(os.path.join(folder, f"ring-{n}.cif"), [ring(n)])
        write(os.path.join(folder, f"spiral-{n}.cif"), [spiral(n)])
        write(os.path.join(folder, f"taper-{n}.cif"), [taper(n)])
    for count in (100, 600):
        rings = []
        side = math.ceil(math.sqrt(count))
        for k in range(count):
            radius = 1e5 + 9e5 * (k % 10) / 9
            rings.append(ring(1000, radius, 2e3, (k % side) * 2.2e6, (k // side) * 2.2e6))
        write(os.path.join(folder, f"rings-{count}.cif"), rings)


if __name__ == "__main__":
    main()
