#!/usr/bin/env python3
"""The metafiles of `lomcli metafile` read by independent tools: emf2svg-conv
(EMF) and wmf2svg (WMF) convert them to SVG, rsvg-convert draws the SVG, and
the drawing must show the picture `lomcli render` draws of the same view:
nearly every dark pixel of one lies within two pixels of a dark pixel of the
other (the converters anti-alias lines and draw dashes their own way).
Exit 77 (skipped) when a tool is missing."""
import os
import shutil
import subprocess
import sys

W, H = 400, 300


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def dark_pixels(png, work):
    pgm = os.path.join(work, os.path.basename(png) + ".pgm")
    run("convert", png, "-background", "white", "-flatten", "-colorspace", "Gray",
        "-depth", "8", "-compress", "none", "pgm:" + pgm)
    with open(pgm) as f:
        words = f.read().split()
    width, height = int(words[1]), int(words[2])
    values = words[4:]
    return {(i % width, i // width) for i, v in enumerate(values) if int(v) < 200}, width, height


def covered(a, b, reach=2):
    if not a:
        return 1.0
    hits = sum(1 for (x, y) in a if any((x + dx, y + dy) in b
                                        for dx in range(-reach, reach + 1)
                                        for dy in range(-reach, reach + 1)))
    return hits / len(a)


def main():
    lomcli, fixture, work = sys.argv[1:4]
    for tool in ("emf2svg-conv", "wmf2svg", "rsvg-convert", "convert"):
        if not shutil.which(tool):
            print(f"skipped: {tool} not installed")
            return 77
    os.makedirs(work, exist_ok=True)
    size = ["--size", f"{W}x{H}"]
    ref = os.path.join(work, "render.png")
    run(lomcli, "render", fixture, ref, *size)
    expected, _, _ = dark_pixels(ref, work)
    assert len(expected) > 1000, "the fixture draws too little"
    failures = []
    for kind in ("emf", "wmf"):
        meta = os.path.join(work, f"picture.{kind}")
        svg = os.path.join(work, f"picture_{kind}.svg")
        png = os.path.join(work, f"picture_{kind}.png")
        run(lomcli, "metafile", fixture, meta, *size)
        if kind == "emf":
            run("emf2svg-conv", "-i", meta, "-o", svg)
        else:
            run("wmf2svg", "-o", svg, meta)
        run("rsvg-convert", "-w", str(W), "-h", str(H), svg, "-o", png)
        got, width, height = dark_pixels(png, work)
        assert (width, height) == (W, H), (width, height)
        there, back = covered(expected, got), covered(got, expected)
        print(f"{kind}: {len(got)} dark pixels, {there:.3f} of render's found, {back:.3f} of its own in render")
        if there < 0.95 or back < 0.95:
            failures.append(kind)
    if failures:
        print("differ from render:", " ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
