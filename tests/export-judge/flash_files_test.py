#!/usr/bin/python3
"""flash_files.py, the judge's own reader of EMK and MANN files.

  flash_files_test.py LOMCLI WORKDIR

1. Every variant of the writers (units, quadrants, angle steps, mirror,
   implicit decimal point, blocks and line breaks) exports a rectangle and
   a turned box; what flash_files.py reads lies on them (scan_judge.py's
   areas): a wrong unit, turn, size order or mirror puts it far off.
2. Files written by hand hold known flashes (the English quarter-mil digits,
   the implicit point, tenths of degrees).
3. Damaged files (cut short, a foreign character, a record before all five
   values, a wrong flash count or header, a number too long) are refused.
"""
import os
import shutil
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import flash_files  # noqa: E402
import scan_judge  # noqa: E402

# A rectangle 635 x 1270 um whose lower left corner lies 19.05 um (three
# quarter mils: written "X7..." in tenths) from a whole inch step, and a box
# 400 x 120 um turned by 30 degrees.
RECT = (1270000 + 19050, 635000, 1270000 + 19050 + 635000, 635000 + 1270000)
BOX = (3000000, 1500000, 400000, 120000, 30.0)
CIF = """(1 unit = 0.001 micron);
DS1 1 10;
L L1;
B %d %d %d %d;
B %d %d %d %d %d %d;
DF;
C 1;
E
""" % (RECT[2] - RECT[0], RECT[3] - RECT[1], (RECT[0] + RECT[2]) // 2, (RECT[1] + RECT[3]) // 2,
       BOX[2], BOX[3], BOX[0], BOX[1], 866025, 500000)

# name, kind, options, the share of the shapes' area the read flashes may miss or exceed
VARIANTS = [
    ("emk-default", "emk", {}, 0.01),
    ("emk-fine", "emk", {"Unit": "0.01", "MinFlash": "0.01"}, 0.002),
    ("emk-mils", "emk", {"Units": "mils", "Unit": "0.001", "MinFlash": "0.1", "MaxFlash": "60"}, 0.002),
    ("mann-single-english", "mann", {}, 0.02),
    ("mann-single-english-tenth", "mann", {"MinStep": "0.1"}, 0.02),
    ("mann-single-metric", "mann", {"Metric": "1", "MinStep": "1", "MinFlash": "1"}, 0.01),
    ("mann-single-tenths-of-degrees", "mann", {"Metric": "1", "MinStep": "1", "MinFlash": "1", "Astep": "0.1"},
     0.01),
    ("mann-single-mirror", "mann", {"MirrorX": "1", "XmaxYmax": "0.5"}, 0.02),
    ("mann-single-lines", "mann", {"InsertHeader": "0", "UseLineBreaks": "1"}, 0.02),
    ("mann-single-plain", "mann", {"InsertHeader": "0", "UseLineBreaks": "0"}, 0.02),
    ("mann-four-metric", "mann", {"Mann1600": "0", "Metric": "1", "MinStep": "0.1", "MinFlash": "0.1"}, 0.002),
    ("mann-four-english", "mann", {"Mann1600": "0", "Metric": "0"}, 0.005),
    ("mann-four-tenths", "mann", {"Mann1600": "0", "Metric": "1", "MinStep": "0.1", "Astep": "0.1"}, 0.002),
    ("mann-four-point", "mann", {"Mann1600": "0", "Metric": "1", "MinStep": "0.1", "ImplicitDP": "0"}, 0.002),
    ("mann-four-mirror", "mann", {"Mann1600": "0", "Metric": "1", "MinStep": "0.1", "MirrorX": "1"}, 0.002),
    ("mann-four-lines", "mann", {"Mann1600": "0", "Metric": "1", "MinStep": "0.1", "InsertHeader": "0",
                                 "UseLineBreaks": "1"}, 0.002),
]


def exact_txt(path):
    x0, y0, x1, y1 = RECT
    cx, cy, length, width, deg = BOX
    t = np.radians(deg)
    box = []
    for u, v in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        x, y = u * length / 2, v * width / 2
        box += [cx + x * np.cos(t) - y * np.sin(t), cy + x * np.sin(t) + y * np.cos(t)]
    with open(path, "w") as f:
        f.write(" ".join("%d" % v for v in (x0, y0, x1, y0, x1, y1, x0, y1)) + "\n")
        f.write(" ".join("%.3f" % v for v in box) + "\n")


def round_trips(lomcli, work):
    cif = os.path.join(work, "shapes.cif")
    with open(cif, "w") as f:
        f.write(CIF)
    exact = os.path.join(work, "exact.txt")
    exact_txt(exact)
    failures = []
    for name, kind, opts, tolerance in VARIANTS:
        out = os.path.join(work, name + (".emk" if kind == "emk" else ".man"))
        cmd = [lomcli, "export", cif, out, "--layer", "0", "--type", kind]
        for k, v in opts.items():
            cmd += ["--opt", "%s=%s" % (k, v)]
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
        if r.returncode not in (0, 1) or not os.path.exists(out):
            failures.append("%s: export failed: %s" % (name, (r.stdout + r.stderr).strip()))
            continue
        gds = out + ".gds"
        try:
            flash_files.write_gds(flash_files.flashes(out, kind, opts), gds)
        except flash_files.FlashFileError as err:
            failures.append("%s: not read: %s" % (name, err))
            continue
        want, _, missing, beyond = scan_judge.judge(exact, gds, 1.0, 0)[:4]
        off = (missing + beyond) / want
        print("%-30s off %.4f %%" % (name, 100 * off))
        if off > tolerance:
            failures.append("%s: %.3f %% off (at most %.3f %%)" % (name, 100 * off, 100 * tolerance))
    return failures


def emk_text(records):
    text = "<" + records + "Z."
    return text + "." * (800 - len(text))


def mann_blocks(text):
    head = '#"00"' + " " * 507
    return head + text + " " * (-len(text) % 512)


SINGLE_ENGLISH = ('".Mann format created by Lomira"".English"".Range: 0, 4  Resolution: 0.00025""'
                  '.Aperture size: 0.00025 - 0.12  Resolution: 0.00025"".Angles in 1 degrees"')
SINGLE_TENTHS = SINGLE_ENGLISH.replace("Angles in 1 degrees", "Angles in 0.1 degrees").replace(
    "English", "Metric")
FOUR_METRIC = '"T360M""Mann 3600 format created by Lomira""Metric units (mm)"'
ENGLISH = {}
METRIC_FOUR = {"Mann1600": "0", "Metric": "1"}

# name, kind, options, text, flashes (cx, cy, w, h, degrees; nm)
KNOWN = [
    ("emk modal values", "emk", {}, emk_text("X10Y20W30V40U450SX11SU0S"),
     [(1000, 2000, 3000, 4000, 45), (1100, 2000, 3000, 4000, 45), (1100, 2000, 3000, 4000, 0)]),
    ("emk in mils", "emk", {"Units": "mils", "Unit": "0.01"}, emk_text("X1Y2W3V4U5S"),
     [(254, 508, 762, 1016, 0.5)]),
    ("mann quarter mils", "mann", ENGLISH, mann_blocks(SINGLE_ENGLISH + "X7Y12W25H5A30;$"),
     [(7.5 * 2540, 12.5 * 2540, 25 * 2540, 5 * 2540, 30)]),
    ("mann single tenths of degrees", "mann", {"Metric": "1", "Astep": "0.1"},
     SINGLE_TENTHS + "X7Y12W25H5A305;$", [(7000, 12000, 25000, 5000, 30.5)]),
    ("mann implicit point", "mann", METRIC_FOUR,
     mann_blocks(FOUR_METRIC + "X1.5Y0125W002H0A12.5;X-0.25;\"2 flashes\"$"),
     [(1.5e6, 12500, 2000, 0, 12.5), (-250000, 12500, 2000, 0, 12.5)]),
    ("mann line breaks", "mann", METRIC_FOUR,
     FOUR_METRIC.replace('""', '"\r\n"') + "\r\nX1.0Y2.0W0.5H0.25A0.0;\r\n\"1 flashes\"\r\n$\r\n",
     [(1e6, 2e6, 5e5, 2.5e5, 0)]),
]

# name, kind, options, text: each must be refused
GOOD_EMK = emk_text("X10Y20W30V40U450SX11S")
GOOD_MANN = mann_blocks(FOUR_METRIC + "X1.5Y0125W002H001A12.5;X-0.25;\"2 flashes\"$")
HOSTILE = [
    ("empty", "emk", {}, ""),
    ("emk cut short", "emk", {}, GOOD_EMK[:400]),
    ("emk without its end", "emk", {}, GOOD_EMK.replace("Z.", "..")),
    ("emk block after the end", "emk", {}, GOOD_EMK + "<" + "." * 799),
    ("emk block without its start", "emk", {}, GOOD_EMK + "." * 800),
    ("emk foreign character", "emk", {}, GOOD_EMK.replace("X11", "X1;1")),
    ("emk a flash before all five values", "emk", {}, emk_text("X10Y20W30V40SU0S")),
    ("emk a record of nothing", "emk", {}, emk_text("X10Y20W30V40U0SS")),
    ("emk turn beyond 899", "emk", {}, emk_text("X10Y20W30V40U900S")),
    ("emk negative size", "emk", {}, emk_text("X10Y20W-30V40U0S")),
    ("emk number too long", "emk", {}, emk_text("X" + "9" * 30 + "Y20W30V40U0S")),
    ("emk flash out of the grid's reach", "emk", {}, emk_text("X" + "9" * 12 + "Y20W30V40U0S")),
    ("emk not ASCII", "emk", {}, GOOD_EMK.replace("X11", "X1\u00e91")),
    ("mann cut short", "mann", METRIC_FOUR, GOOD_MANN[:560]),
    ("mann without its end", "mann", METRIC_FOUR, GOOD_MANN.replace("$", " ")),
    ("mann wrong count", "mann", METRIC_FOUR, GOOD_MANN.replace("2 flashes", "3 flashes")),
    ("mann no count", "mann", METRIC_FOUR, GOOD_MANN.replace('"2 flashes"', "")),
    ("mann text after the end", "mann", METRIC_FOUR, GOOD_MANN.replace("$ ", "$X")),
    ("mann foreign character", "mann", METRIC_FOUR, GOOD_MANN.replace("X-0.25", "X-0,25")),
    ("mann a flash before all five values", "mann", METRIC_FOUR, GOOD_MANN.replace("H001", "")),
    ("mann negative without its point", "mann", METRIC_FOUR, GOOD_MANN.replace("X-0.25", "X-25")),
    ("mann single quadrant read as four", "mann", METRIC_FOUR, mann_blocks(SINGLE_ENGLISH + "X7Y12W25H5A30;$")),
    ("mann four quadrant read as single", "mann", {"Metric": "1"}, GOOD_MANN),
    ("mann English read as metric", "mann", {"Metric": "1"}, mann_blocks(SINGLE_ENGLISH + "X7Y12W25H5A30;$")),
    ("mann angle step other than the header's", "mann", {"Astep": "0.1"},
     mann_blocks(SINGLE_ENGLISH + "X7Y12W25H5A30;$")),
    ("mann angle beyond 90", "mann", {}, mann_blocks(SINGLE_ENGLISH + "X7Y12W25H5A91;$")),
    ("mann block of another length", "mann", METRIC_FOUR, GOOD_MANN + " " * 100),
    ("mann header block not blank", "mann", METRIC_FOUR, GOOD_MANN[:100] + "X" + GOOD_MANN[101:]),
]


def hand_written(work):
    failures = []
    for name, kind, opts, text, want in KNOWN:
        path = os.path.join(work, "known")
        with open(path, "w", newline="") as f:
            f.write(text)
        try:
            got = flash_files.flashes(path, kind, opts)
        except flash_files.FlashFileError as err:
            failures.append("%s: refused: %s" % (name, err))
            continue
        if got.shape != (len(want), 5) or not np.allclose(got, np.array(want, dtype=float), atol=1e-6):
            failures.append("%s: read %s, not %s" % (name, got.tolist(), want))
    for name, kind, opts, text in HOSTILE:
        path = os.path.join(work, "hostile")
        with open(path, "w", newline="", encoding="latin-1") as f:
            f.write(text)
        try:
            got = flash_files.flashes(path, kind, opts)
            flash_files.write_gds(got, path + ".gds")
            failures.append("%s: read as %d flashes" % (name, len(got)))
        except flash_files.FlashFileError:
            pass
    return failures


def main():
    lomcli, work = sys.argv[1], sys.argv[2]
    try:
        import gdspy  # noqa: F401
    except ImportError:
        print("SKIP: gdspy is missing")
        return 0
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = hand_written(work) + round_trips(lomcli, work)
    for f in failures:
        print("FAIL " + f)
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    print("%d variants read back, %d files read by hand, %d damaged files: %d failures" % (
        len(VARIANTS), len(KNOWN), len(HOSTILE), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
