# check.py LOMCLI WORKDIR
#
# klayout writes a hierarchical CIF fixture; `lomcli run` turns everything in
# it by 90 degrees about the origin, scales it by 2 and saves it flattened
# without extensions; klayout's XOR of that file against its own transform of
# the original must be empty on every layer.
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def run(args):
    done = subprocess.run(args, capture_output=True, text=True)
    print(done.stdout, end="")
    if done.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (done.returncode, " ".join(args), done.stderr))
    return done.stdout


def main():
    lomcli, work = sys.argv[1:3]
    os.makedirs(work, exist_ok=True)
    fixture = os.path.join(work, "fixture.cif")
    result = os.path.join(work, "turned.cif")
    script = os.path.join(work, "turn.txt")
    run(["klayout", "-b", "-r", os.path.join(HERE, "make_fixture.py"), "-rd", "out=" + fixture])
    with open(script, "w") as f:
        f.write("open \"%s\"\nselect all\nrotate 0 0 90\nscale 0 0 2 2\n"
                "save \"%s\" --no-ext --flatten\n" % (fixture, result))
    run([lomcli, "run", script])
    # A script's exit status does not always leave klayout: its verdict is read.
    verdict = run(["klayout", "-b", "-r", os.path.join(HERE, "xor_check.py"),
                   "-rd", "original=" + fixture, "-rd", "transformed=" + result,
                   "-rd", "angle=90", "-rd", "mag=2"])
    if "xor empty" not in verdict:
        sys.exit("the transformed layout differs from klayout's transform of the original")


main()
