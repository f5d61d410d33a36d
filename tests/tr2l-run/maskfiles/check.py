# The mask file exports of one script run through tr2l-run, read back by
# gdspy, klayout and the editor's CIF reader (lomcli dump), and the
# hand-over of mask::lomira through the library (tr2l-host).
# Run with /usr/bin/python3:
#   check.py TR2L_RUN TR2L_HOST LOMCLI|- SCRIPT MEASURE_SCRIPT WORKDIR
import os
import re
import shutil
import subprocess
import sys

POLYGON = [(0, 0), (10, 0), (20, 0), (30, 0), (40, 5), (40, 10), (40, 20), (30, 25), (20, 25), (10, 25), (0, 20),
           (0, 10)]
STRAIGHTS = 300.0  # 100 x 2 and 50 x 2
PIECES = 3  # per layer: two straights and the polygon

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text)


def area(points):
    return abs(sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(points, points[1:] + points[:1]))) / 2


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def run(args, home):
    env = dict(os.environ, HOME=home, BRANTEL_USERDIR=home)
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=60)


def check_gdspy(home):
    try:
        import gdspy
    except ImportError:
        print("SKIPPED: gdspy checks (no gdspy)")
        return
    for name, layers in (("out.gds", [1, 2]), ("only2.gds", [2]), ("both.gds", [1, 2])):
        lib = gdspy.GdsLibrary(infile=os.path.join(home, name))
        cell = lib.top_level()[0]
        got = (cell.name, sorted(cell.get_layers()), lib.unit, lib.precision)
        want = (name[:-4], layers, 1e-06, 1e-09)
        if got != want:
            fail("gdspy %s: %s, expected %s" % (name, got, want))


def check_klayout(home, measure):
    klayout = shutil.which("klayout")
    if not klayout:
        print("SKIPPED: klayout checks (no klayout)")
        return
    files = [os.path.join(home, n) for n in ("out.gds", "s.cif", "e.cif")]
    out = subprocess.run([klayout, "-b", "-r", measure, "-rd", "files=" + ",".join(files)], capture_output=True,
                         text=True, timeout=120).stdout
    rows = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 7:
            rows[(os.path.basename(parts[0]), int(parts[1]))] = [float(v) for v in parts[2:]]
    expected = STRAIGHTS + area(POLYGON)
    for name in ("out.gds", "s.cif", "e.cif"):
        for layer in (1, 2):
            row = rows.get((name, layer))
            if not row:
                fail("klayout: no layer %d in %s: %s" % (layer, name, out))
                continue
            if abs(row[0] - expected) > 1e-3:
                fail("klayout: %s layer %d area %g, expected %g" % (name, layer, row[0], expected))
            reference = rows.get(("out.gds", layer))
            if reference and any(abs(a - b) > 0.01 for a, b in zip(row[1:], reference[1:])):
                fail("klayout: %s layer %d box %s, GDS-II %s" % (name, layer, row[1:], reference[1:]))


def check_texts(home):
    e_cif = open(os.path.join(home, "e.cif"), newline="").read()
    for piece in ("DS1 1 10;\r\n", "9 MainSymbol;\r\n", "L L1; (Lomira: 1 wg/0f0080ff 0f0080ff);\r\n"):
        if piece not in e_cif:
            fail("e.cif lacks %r" % piece)
    msk = open(os.path.join(home, "o.msk"), newline="").read()
    if not msk.startswith("#-#-# MSK written by Brantel B.V. software\r\n"):
        fail("o.msk head: %r" % msk[:60])
    if len(re.findall(r"^O ", msk, re.M)) != 2 * PIECES:
        fail("o.msk objects: %d" % len(re.findall(r"^O ", msk, re.M)))
    for line in ("# Layer:1  RGB:0xff8000  Label:wg", "# Layer:2  RGB:0x0000ff  Label:clad"):
        if line + "\r\n" not in msk:
            fail("o.msk lacks %r" % line)
    only1 = open(os.path.join(home, "only1.msk")).read()
    if len(re.findall(r"^O ", only1, re.M)) != PIECES or "# Layer:2" in only1 or "layer:2" in only1:
        fail("only1.msk holds more than layer 1")


def check_editor_reader(home, lomcli):
    if lomcli == "-":
        print("SKIPPED: lomcli dump (no editor tools)")
        return
    out = subprocess.run([lomcli, "dump", os.path.join(home, "e.cif")], capture_output=True, text=True,
                         timeout=60).stdout
    if not re.search(r'^layer 1 short="L1" name="wg" fill=0080ff', out, re.M):
        fail("lomcli dump e.cif: %s" % out[:600])


def check_host(host, script, work):
    home = fresh(os.path.join(work, "host"))
    result = run([host, script], home)
    lines = [l for l in result.stdout.splitlines() if l.startswith(("LAYER", "POLY", "ERROR"))]
    # mask::lomira(2) first: layer 2 alone; then the run's own hand-over of both.
    kinds = [l.split()[0] + (" " + l.split()[1] if l.startswith("LAYER") else "") for l in lines]
    if kinds[:1 + PIECES] != ["LAYER #2"] + ["POLY"] * PIECES or kinds.count("POLY") != 3 * PIECES:
        fail("tr2l-host hand-over: %s" % kinds)


def main():
    tr2l_run, host, lomcli, script, measure, work = sys.argv[1:7]
    home = fresh(os.path.join(fresh(work), "home"))
    result = run([tr2l_run, script], home)
    if result.returncode != 0:
        fail("tr2l-run exit %d: %s %s" % (result.returncode, result.stdout, result.stderr))
        return 1
    check_gdspy(home)
    check_klayout(home, measure)
    check_texts(home)
    check_editor_reader(home, lomcli)
    check_host(host, script, work)
    if failures:
        return 1
    print("all mask file checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
