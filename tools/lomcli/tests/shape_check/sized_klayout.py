# sized_klayout.py LOMCLI SCRIPTS WORKDIR
#
# klayout writes polygons (rectilinear ones and ones with 45 degree edges);
# `lomcli run` grows them by 2 um and shrinks them by 0.5 um, once as read
# and once mirrored before and after (so that the outlines run the other way
# round), and saves them without extensions. On every layer the area must
# agree with klayout's own sizing of the fixture within 0.1 %.
import os
import subprocess
import sys

GROWTHS = ["2", "-0.5"]  # um
MIRRORS = {"plain": "", "mirrored": "select all\nscale 0 0 -1 1\n"}


def run(args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        sys.exit("failed (%d): %s\n%s%s" % (done.returncode, " ".join(args), done.stdout, done.stderr))
    return done.stdout


def grown(lomcli, fixture, work, d, mirror):
    """Our result of grow d (um) on the fixture, as a GDS-II file."""
    out = os.path.join(work, "out_%s_%s.gds" % (d, mirror))
    script = os.path.join(work, "grow_%s_%s.run" % (d, mirror))
    with open(script, "w") as f:
        f.write('open "%s"\n%sselect all\ngrow %s\n%ssave "%s" --no-ext\n'
                % (fixture, MIRRORS[mirror], d, MIRRORS[mirror], out))
    run([lomcli, "run", script])
    return out


def main():
    lomcli, scripts, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    fixture = os.path.join(work, "fixture.gds")
    run(["klayout", "-b", "-r", os.path.join(scripts, "make_polygons.py"), "-rd", "out=" + fixture])
    failed = []
    for d in GROWTHS:
        for mirror in MIRRORS:
            ours = grown(lomcli, fixture, work, d, mirror)
            nm = str(round(float(d) * 1000))
            out = run(["klayout", "-b", "-r", os.path.join(scripts, "sized_compare.py"),
                       "-rd", "ref=" + fixture, "-rd", "ours=" + ours, "-rd", "d=" + nm])
            print("grow %s um (%s):\n%s" % (d, mirror, out))
            if "AREAS AGREE" not in out or "layer" not in out:
                failed.append("grow %s (%s)" % (d, mirror))
    if failed:
        sys.exit("areas differ from klayout's sizing: " + ", ".join(failed))


main()
