# A script's circle written as GDS-II and standard CIF through tr2l-run:
# its long outline is cut into the fewest pieces the point limits allow
# (gdspy counts them) and klayout reads the area the outline encloses.
# Run with /usr/bin/python3:
#   check.py TR2L_RUN SCRIPT MEASURE_SCRIPT WORKDIR
import math
import os
import re
import shutil
import subprocess
import sys

tr2l_run, script, measure, work = sys.argv[1:5]
failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text)


def pieces(n, limit):
    return 1 if n <= limit else 1 + (n - limit + limit - 3) // (limit - 2)


def area(points):
    return abs(sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(points, points[1:] + points[:1]))) / 2


shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
env = dict(os.environ, HOME=work, BRANTEL_USERDIR=work)
ran = subprocess.run([tr2l_run, script], env=env, capture_output=True, text=True, timeout=120)
if ran.returncode != 0:
    print(ran.stdout, ran.stderr)
    sys.exit("tr2l-run failed")
gds = os.path.join(work, "circle.gds")

try:
    import gdspy
except ImportError:
    print("SKIPPED: no gdspy")
    sys.exit(0)
polygons = gdspy.GdsLibrary(infile=gds).top_level()[0].get_polygons()
# The pieces share the chords between them: the outline has points - 2 (k - 1).
outline = sum(len(p) for p in polygons) - 2 * (len(polygons) - 1)
print("GDS-II: %d boundaries, outline of %d points" % (len(polygons), outline))
if not 600 < outline <= 1198:
    fail("the outline has %d points; the check needs one that takes two boundaries" % outline)
if len(polygons) != pieces(outline, 600):
    fail("%d boundaries for %d points, expected %d" % (len(polygons), outline, pieces(outline, 600)))
drawn = sum(area([tuple(q) for q in p]) for p in polygons)
if abs(drawn - math.pi * 1e4) > 1:
    fail("the pieces cover %.3f um2, the circle %.3f" % (drawn, math.pi * 1e4))

with open(os.path.join(work, "circle.cif"), newline="") as f:
    cif = f.read()
statements = len(re.findall(r"^P ", cif, re.M))
print("standard CIF: %d polygon statements" % statements)
if statements != pieces(outline, 200):
    fail("%d CIF polygons for %d points, expected %d" % (statements, outline, pieces(outline, 200)))

klayout = shutil.which("klayout")
if not klayout:
    print("SKIPPED: klayout checks (no klayout)")
else:
    got = subprocess.run([klayout, "-b", "-r", measure, "-rd", "files=" + gds], capture_output=True, text=True,
                         timeout=120)
    rows = [line.split() for line in got.stdout.splitlines() if line.startswith(gds)]
    if len(rows) != 1:
        fail("klayout read %s" % got.stdout + got.stderr)
    elif abs(float(rows[0][2]) - drawn) > 1e-3:
        fail("klayout reads %s um2, the boundaries hold %.6f" % (rows[0][2], drawn))
    else:
        print("klayout reads %s um2 on layer %s" % (rows[0][2], rows[0][1]))

if failures:
    sys.exit(1)
print("the circle is cut into the fewest pieces and reads back whole")
