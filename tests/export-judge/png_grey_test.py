#!/usr/bin/python3
"""png_grey.py, the judge's reader of gerbv's pictures, against convert.

  png_grey_test.py WORKDIR

1. Pictures of every grey level, their rows under each of the five PNG
   filters, and gerbv's own picture of a Gerber file: png_grey.py reads the
   levels ImageMagick's convert gives.
2. Files it must leave to convert (a pixel not grey, another colour type, a
   damaged stream, a chunk it does not know, a cut file) give None.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png_grey  # noqa: E402


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def predictor(kind, a, b, c):
    if kind == 1:
        return a
    if kind == 2:
        return b
    if kind == 3:
        return (a + b) >> 1
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def png(rgb, filters, colour=2, extra=b""):
    """An 8-bit picture, row r filtered by filters[r % len(filters)]."""
    h, w, bpp = rgb.shape
    rows, prev = [], [0] * (w * bpp)
    for r in range(h):
        line = rgb[r].reshape(-1).tolist()
        kind = filters[r % len(filters)]
        out = [(v - (predictor(kind, line[i - bpp] if i >= bpp else 0, prev[i],
                                    prev[i - bpp] if i >= bpp else 0) if kind else 0)) & 255
               for i, v in enumerate(line)]
        rows.append(bytes([kind] + out))
        prev = line
    return (png_grey.SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour, 0, 0, 0)) +
            chunk(b"bKGD", struct.pack(">3H", 255, 255, 255)) + extra +
            chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


def convert_levels(path, work):
    pgm = os.path.join(work, "levels.pgm")
    subprocess.run(["convert", path, "-colorspace", "gray", "-depth", "8", pgm], check=True)
    with open(pgm, "rb") as f:
        data = f.read()
    m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    w, h = int(m.group(1)), int(m.group(2))
    return np.frombuffer(data[m.end():m.end() + w * h], dtype=np.uint8).reshape(h, w)


def same_as_convert(work):
    """Every level, with steps and ramps across the rows for the filters
    that predict from the left and from above."""
    failures = []
    rng = np.random.default_rng(7)
    levels = np.arange(256, dtype=np.uint8).reshape(16, 16)
    noisy = rng.integers(0, 256, (64, 96), dtype=np.uint8)
    edges = np.where(np.add.outer(np.arange(30), np.arange(50)) % 17 < 8, 0, 255).astype(np.uint8)
    for name, grey in (("levels", levels), ("noise", noisy), ("edges", edges)):
        for filters in ([0], [1], [2], [3], [4], [0, 1, 2, 3, 4]):
            path = os.path.join(work, "%s-%s.png" % (name, "".join(map(str, filters))))
            with open(path, "wb") as f:
                f.write(png(np.repeat(grey[:, :, None], 3, axis=2), filters))
            got, want = png_grey.levels(path), convert_levels(path, work)
            if got is None or not np.array_equal(got, want):
                failures.append("%s: %s, convert %s" % (path, "not read" if got is None else "other levels",
                                                        want.shape))
    return failures


def gerbv_picture(work):
    gbr, path = os.path.join(work, "shape.gbr"), os.path.join(work, "shape.png")
    with open(gbr, "w") as f:
        f.write("%FSLAX34Y34*%\n%MOIN*%\n%ADD10C,0.0100*%\nG36*\nX0Y0D02*\nX1000Y200D01*\nX700Y900D01*\n"
                "X0Y0D01*\nG37*\nD10*\nX1200Y1200D03*\nX100Y1000D02*\nX900Y1300D01*\nM02*\n")
    subprocess.run(["gerbv", "-x", "png", "-D", "600", "-B", "0", "-O", "0x0", "-w", "100x100", "-b", "#ffffff",
                    "-f", "#000000ff", "-o", path, gbr], capture_output=True, check=True, timeout=60)
    got, want = png_grey.levels(path), convert_levels(path, work)
    if got is None or not np.array_equal(got, want) or want.min() == want.max():
        return ["gerbv's picture: %s" % ("not read" if got is None else "other levels or nothing drawn")]
    return []


def left_to_convert(work):
    grey = np.repeat(np.arange(64, dtype=np.uint8).reshape(8, 8)[:, :, None], 3, axis=2)
    tinted = grey.copy()
    tinted[3, 4, 1] += 1
    whole = png(grey, [4])
    cases = [
        ("a pixel not grey", png(tinted, [0])),
        ("RGBA", png(np.concatenate([grey, grey[:, :, :1]], axis=2), [0], colour=6)),
        ("a chunk it does not know", png(grey, [0], extra=chunk(b"gAMA", struct.pack(">I", 45455)))),
        ("cut short", whole[:-20]),
        ("a damaged stream", whole.replace(b"IDAT", b"IDAT\xff\xff", 1)),
        ("not a PNG", b"P5 8 8 255\n" + bytes(64)),
    ]
    failures = []
    for name, data in cases:
        path = os.path.join(work, "left.png")
        with open(path, "wb") as f:
            f.write(data)
        if png_grey.levels(path) is not None:
            failures.append("%s: read, not left to convert" % name)
    return failures


def main():
    for tool in ("convert", "gerbv"):
        if not shutil.which(tool):
            print("SKIP: %s is missing" % tool)
            return 0
    work = sys.argv[1]
    os.makedirs(work, exist_ok=True)
    failures = same_as_convert(work) + gerbv_picture(work) + left_to_convert(work)
    for text in failures:
        print("FAIL %s" % text)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
