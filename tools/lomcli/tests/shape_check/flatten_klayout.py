# flatten_klayout.py LOMCLI SCRIPTS WORKDIR
#
# klayout writes a three-level GDSII fixture (turned, mirrored and magnified
# references and arrays); `lomcli run` flattens it with flatten-all and saves
# it without extensions; klayout's own flattening of the fixture and ours
# must be XOR-identical on every layer.
import os
import subprocess
import sys


def run(args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        sys.exit("failed (%d): %s\n%s%s" % (done.returncode, " ".join(args), done.stdout, done.stderr))
    return done.stdout


lomcli, scripts, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)
fixture = os.path.join(work, "fixture.gds")
flat = os.path.join(work, "flat.gds")
run(["klayout", "-b", "-r", os.path.join(scripts, "make_fixture.py"), "-rd", "out=" + fixture])
script = os.path.join(work, "flatten.run")
with open(script, "w") as f:
    f.write('open "%s"\nflatten-all\nsave "%s" --no-ext\n' % (fixture, flat))
run([lomcli, "run", script])
out = run(["klayout", "-b", "-r", os.path.join(scripts, "xor.py"), "-rd", "ref=" + fixture,
           "-rd", "ours=" + flat])
print(out)
if "XOR clean" not in out or "layer" not in out:
    sys.exit("flattened layouts differ")
