# Converts random blob pictures with pixmill-convert and has klayout read the
# CIF: the merged area must equal the shape pixels times the pixel area, in
# box and polygon mode, and no polygon may have more nodes than the limit.
# Run with /usr/bin/python3:  crosscheck.py CONVERTER MERGED_AREA_SCRIPT WORKDIR
import os
import random
import re
import struct
import subprocess
import sys


def write_bmp(path, rows):
    """A 24-bit bitmap of rows of grey values, the top row first."""
    h, w = len(rows), len(rows[0])
    stride = (3 * w + 3) // 4 * 4
    data = b""
    for row in reversed(rows):
        line = b"".join(bytes((g, g, g)) for g in row)
        data += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    open(path, "wb").write(header + info + data)


def blobs(rng, w, h):
    rows = [[255] * w for _ in range(h)]
    for _ in range(rng.randint(5, 30)):
        cx, cy, r = rng.randrange(w), rng.randrange(h), rng.randint(1, 12)
        grey = rng.choice((0, 0, 40, 127, 128, 200))
        for y in range(max(0, cy - r), min(h, cy + r + 1)):
            for x in range(max(0, cx - r), min(w, cx + r + 1)):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + rng.randint(0, 6):
                    rows[y][x] = grey
    return rows


def polygon_nodes(cif):
    """Node counts of the P commands of a CIF text."""
    return [len(re.findall(r"-?\d+", cmd)) // 2 for cmd in re.findall(r"P([^;]*);", cif)]


def main():
    converter, area_script, work = sys.argv[1:4]
    rng = random.Random(20240611)
    cases = []  # (cif path, expected area, max nodes or None)
    checker = [[0 if (x + y) % 2 == 0 else 255 for x in range(8)] for y in range(8)]
    write_bmp(os.path.join(work, "checker.bmp"), checker)
    for i in range(8):
        w, h = rng.randint(30, 160), rng.randint(30, 160)
        rows = blobs(rng, w, h)
        bmp = os.path.join(work, "blobs%d.bmp" % i)
        write_bmp(bmp, rows)
        threshold, invert = rng.choice(((127, False), (127, True), (40, False), (200, False)))
        pixel = rng.choice((1, 3, 10, 25))
        shape = sum((g <= threshold) != invert for row in rows for g in row)
        for mode, nodes in (("--boxes", None), ("--polygons", 200), ("--polygons", 2000)):
            cif = os.path.join(work, "blobs%d_%s_%s.cif" % (i, mode[2:], nodes))
            args = [converter, "--threshold", str(threshold), "--pixel", str(pixel), mode]
            args += ["--invert"] if invert else []
            args += ["--max-nodes", str(nodes)] if nodes else []
            subprocess.run(args + [bmp, cif], check=True)
            cases.append((cif, shape * pixel * pixel, nodes))
    cif = os.path.join(work, "checker.cif")
    subprocess.run([converter, "--boxes", os.path.join(work, "checker.bmp"), cif], check=True)
    if open(cif).read().count("B ") != 32:
        raise SystemExit("the 8 x 8 checkerboard does not give 32 boxes")
    cases.append((cif, 32 * 100, None))

    run = subprocess.run(["klayout", "-b", "-r", area_script, "-rd",
                          "files=" + ",".join(c[0] for c in cases)],
                         capture_output=True, text=True, check=True)
    areas = {line.split()[0]: float(line.split()[1]) for line in run.stdout.splitlines()
             if line.strip()}
    failures = 0
    for path, expected, nodes in cases:
        got = areas.get(path)
        if got is None or abs(got - expected) > 1e-6 * max(1.0, expected):
            print("%s: klayout's merged area %s, expected %s" % (path, got, expected))
            failures += 1
        counts = polygon_nodes(open(path).read())
        if nodes and counts and max(counts) > nodes:
            print("%s: a polygon of %d nodes, limit %d" % (path, max(counts), nodes))
            failures += 1
    if failures:
        raise SystemExit("%d failures" % failures)
    print("agree: %d CIF files" % len(cases))


main()
