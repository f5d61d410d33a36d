# klayout_crosscheck.py LOMCLI KLAYOUT_SCRIPTS FIXTURES WORKDIR
#
# Both directions of CIF exchange with klayout (in batch mode):
#  1. klayout writes a hierarchical layout as CIF; `lomcli stats` of that
#     file gives per layer the objects and areas that klayout finds in it.
#  2. klayout reads our fixture written without extensions and flattened
#     (`lomcli convert --no-ext --flatten`) and finds per layer the objects
#     and areas that `lomcli stats` gives for the hierarchical fixture.
# Layers are matched by name: our short name "L<n>" is klayout's "n/0".
import os
import re
import subprocess
import sys

TOLERANCE = 1e-5  # square micrometres


def run(args):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("failed (%d): %s\n%s%s" % (done.returncode, " ".join(args), done.stdout, done.stderr))
    return done.stdout


def klayout_stats(scripts, path):
    out = run(["klayout", "-b", "-r", os.path.join(scripts, "stats.py"), "-rd", "infile=" + path])
    layers = {m.group(1): (int(m.group(2)), float(m.group(3)))
              for m in re.finditer(r"^layer (\S+) objects=(\d+) area=([\d.]+)$", out, re.M)}
    bbox = [float(v) for v in re.search(r"^bbox (.*)$", out, re.M).group(1).split()]
    return layers, bbox


def klayout_name(short):
    m = re.fullmatch(r"L(\d+)(?:D(\d+))?", short)
    return "%s/%s" % (m.group(1), m.group(2) or "0") if m else short


def our_stats(lomcli, path):
    dump = run([lomcli, "dump", path])
    names = {int(m.group(1)): klayout_name(m.group(2))
             for m in re.finditer(r'^layer (\d+) short="([^"]*)"', dump, re.M)}
    out = run([lomcli, "stats", path])
    layers = {names[int(m.group(1))]: (int(m.group(2)), float(m.group(3)))
              for m in re.finditer(r"^layer (\d+) objects=(\d+) area=([\d.]+)$", out, re.M)}
    bbox = [float(v) for v in re.search(r"^bbox (.*)$", out, re.M).group(1).split()]
    return layers, bbox


def compare(what, ours, theirs, compare_bbox=True):
    failures = []
    if sorted(ours[0]) != sorted(theirs[0]):
        failures.append("layers differ: ours %s, klayout %s" % (sorted(ours[0]), sorted(theirs[0])))
    for name in sorted(set(ours[0]) & set(theirs[0])):
        (n1, a1), (n2, a2) = ours[0][name], theirs[0][name]
        print("%s layer %s: objects %d / %d, area %.6f / %.6f" % (what, name, n1, n2, a1, a2))
        if n1 != n2 or abs(a1 - a2) > TOLERANCE:
            failures.append("layer %s: ours %d objects %.6f um2, klayout %d objects %.6f um2"
                            % (name, n1, a1, n2, a2))
    if compare_bbox and any(abs(x - y) > 0.0015 for x, y in zip(ours[1], theirs[1])):
        failures.append("bbox: ours %s, klayout %s" % (ours[1], theirs[1]))
    return ["%s: %s" % (what, f) for f in failures]


def main():
    lomcli, scripts, fixtures, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    failures = []

    written = os.path.join(work, "klayout.cif")
    run(["klayout", "-b", "-r", os.path.join(scripts, "make_layout.py"), "-rd", "out=" + written])
    failures += compare("klayout -> lomcli", our_stats(lomcli, written), klayout_stats(scripts, written))

    source = os.path.join(fixtures, "crosscheck.cif")
    flat = os.path.join(work, "flat.cif")
    run([lomcli, "convert", source, flat, "--no-ext", "--flatten"])
    # The bounds of a hierarchical layout are the database's (a placed
    # symbol's box taken through the placement), not the shapes' own: no
    # bbox comparison here.
    failures += compare("lomcli -> klayout", our_stats(lomcli, source), klayout_stats(scripts, flat),
                        compare_bbox=False)
    failures += compare("lomcli flat -> klayout", our_stats(lomcli, flat), klayout_stats(scripts, flat))

    if failures:
        sys.exit("\n".join(failures))
    print("agree")


main()
