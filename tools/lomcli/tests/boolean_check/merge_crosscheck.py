# merge_crosscheck.py LOMCLI WORKDIR [COUNT]
# klayout writes COUNT (10000) random rectangles; `lomcli run` merges them
# (the selection is large, so the windowed run must be taken) and saves the
# result; the area of our result, summed polygon by polygon, must be exactly
# the area of klayout's Region.merged(), and our result exclusive-or
# klayout's merged region must be empty.
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def run(cmd):
    done = subprocess.run(cmd, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("%s failed (%d):\n%s%s" % (cmd[0], done.returncode, done.stdout, done.stderr))
    return done.stdout


def value(text, key):
    m = re.search(r"^%s (-?\d+)" % key, text, re.M)
    if not m:
        sys.exit("no %s in:\n%s" % (key, text))
    return int(m.group(1))


def polygon_area_sum(dump):
    """Twice the shoelace areas of the dumped polygons, halved at the end."""
    total = 0
    for line in dump.splitlines():
        line = line.strip()
        if not line.startswith("polygon "):
            continue
        pts = [tuple(int(v) for v in w.split(",")) for w in line.split() if re.match(r"-?\d+,-?\d+$", w)]
        total += abs(sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
                         for i in range(len(pts))))
    return total // 2


def main():
    lomcli, work = sys.argv[1:3]
    count = sys.argv[3] if len(sys.argv) > 3 else "10000"
    os.makedirs(work, exist_ok=True)
    source = os.path.join(work, "rects.cif")
    merged = os.path.join(work, "merged.cif")
    made = run(["klayout", "-b", "-r", os.path.join(HERE, "make_rects.py"), "-rd", "out=" + source,
                "-rd", "count=" + count, "-rd", "seed=1234"])
    theirs = value(made, "merged_area")
    script = os.path.join(work, "merge.run")
    with open(script, "w") as f:
        f.write("open %s\nselect all\nmerge\ndump\nsave %s --no-ext\n" % (source, merged))
    out = run([lomcli, "run", script])
    m = re.search(r"^merge: (\d+) polygons, (\d+) windows", out, re.M)
    if not m or int(m.group(2)) < 2:
        sys.exit("the windowed run was not taken:\n" + out)
    ours = polygon_area_sum(out)  # database units are nanometres
    failures = []
    if ours != theirs:
        failures.append("merged area: ours %d nm2, klayout %d nm2" % (ours, theirs))
    cmp = run(["klayout", "-b", "-r", os.path.join(HERE, "compare_merged.py"), "-rd",
               "source=" + source, "-rd", "merged=" + merged])
    if value(cmp, "xor") != 0:
        failures.append("our merged result differs from klayout's by %d nm2" % value(cmp, "xor"))
    if value(cmp, "ours") != theirs:
        failures.append("our saved result: %d nm2, klayout %d nm2" % (value(cmp, "ours"), theirs))
    if failures:
        sys.exit("\n".join(failures))
    print("agree: %s polygons in %s windows, %d nm2" % (m.group(1), m.group(2), ours))


main()
