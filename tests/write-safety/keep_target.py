#!/usr/bin/env python3
"""What a user keeps is neither dropped nor overwritten by a refused command or a failed run.

One table of cases. Each runs one command against a target that already holds an older
file ("older version") and states the exit code, a text the command must say, and whether
the target must keep its bytes (a refusal or a failed run) or be replaced (the control
rows: the same command that succeeds). Runners get a fresh home (the script engine writes
~/bt.ini). The drops: script objects survive a conversion without any script engine.
"""
import argparse
import os
import shutil
import subprocess
import sys

FAILURES = []
OLDER = b"older version\r\n"


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAIL", what)


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


# Trellis scripts: {keep} is the target's path.
MISSPELT = "ml::Nosuch(cin->[0,0,0] : wfix(2), 100);\nml::Straight(cin->[0,0,0] : wfix(2), 100);\n"
GOOD = "ml::Straight(cin->[0,0,0] : wfix(2), 100);\nml::Straight(last : wfix(2), 50);\n"
SCRIPTS = {
    "misspelt": MISSPELT,
    "good": GOOD,
    # The export comes before the error: the file waits for the run's end.
    "gds_then_error": GOOD + 'mask::gdsii("{keep}");\nint a[2];\na[3] = 1;\n',
    "gds_misspelt": MISSPELT + 'mask::gdsii("{keep}");\n',
    "cif_misspelt": MISSPELT + 'mask::cif("{keep}");\n',
    "msk_misspelt": MISSPELT + 'mask::msk("{keep}");\n',
    "gds_then_endless": GOOD + 'mask::gdsii("{keep}");\nint n = 0;\ndo {{ n++; }} while (1)\n',
    "gds_good": GOOD + 'mask::gdsii("{keep}");\n',
}
# lomcli run scripts.
RUNS = {
    "object_misspelt": "script-object trellis {script}\nsave {keep}\n",
    "object_good": "script-object trellis {script}\nsave {keep}\n",
}
KEPT = "is not written: the run failed; an older file is left as it was"
NO_LAYER = 'The layout has no layer 3; its layers: 1 "Metal 1", 2 "Poly/Si (gate)", 5 "Via ~5% open"'
NO_PICTURE = "its extension names no picture format written here; known: .emf, .wmf"

# name | tool | arguments ({fixture}, {keep}, {script}) | target | script | exit | said | target kept
CASES = [
    ("metafile .png", "lomcli", ["metafile", "{fixture}", "{keep}"], "keep.png", None, 2, NO_PICTURE, True),
    ("metafile .txt", "lomcli", ["metafile", "{fixture}", "{keep}"], "keep.txt", None, 2, NO_PICTURE, True),
    ("metafile no extension", "lomcli", ["metafile", "{fixture}", "{keep}"], "keep", None, 2, NO_PICTURE, True),
    ("metafile .EMF (control)", "lomcli", ["metafile", "{fixture}", "{keep}"], "keep.EMF", None, 0, "", False),
    ("render .gbr", "lomcli", ["render", "{fixture}", "{keep}", "--size", "40x30"], "keep.gbr", None, 2,
     "known: .png", True),
    ("export gerber, no layer 3", "lomcli", ["export", "{fixture}", "{keep}", "--layer", "3", "--type", "gerber"],
     "keep.gbr", None, 1, NO_LAYER, True),
    ("export cif, no layer 3", "lomcli", ["export", "{fixture}", "{keep}", "--layer", "3", "--type", "cif"],
     "keep.cif", None, 1, NO_LAYER, True),
    ("export ps, no layer 3", "lomcli", ["export", "{fixture}", "{keep}", "--layer", "3", "--type", "ps"],
     "keep.ps", None, 1, NO_LAYER, True),
    ("fracture, no layer 3", "lomcli", ["fracture", "{fixture}", "{keep}", "--layer", "3"], "keep.cif", None, 1,
     NO_LAYER, True),
    ("export gerber, layer 7 without objects (control)", "lomcli",
     ["export", "{empty_layer}", "{keep}", "--layer", "7", "--type", "gerber"], "keep.gbr", None, 0, "", False),
    ("export gerber, layer 1 (control)", "lomcli",
     ["export", "{empty_layer}", "{keep}", "--layer", "1", "--type", "gerber"], "keep.gbr", None, 0, "", False),
    ("trellis-run --mask-gds, misspelt element", "trellis-run", ["--mask-gds", "{keep}", "{script}"], "keep.gds",
     "misspelt", 2, "keep.gds " + KEPT, True),
    ("trellis-run --mask-gds (control)", "trellis-run", ["--mask-gds", "{keep}", "{script}"], "keep.gds", "good", 0,
     "", False),
    ("tr2l-run --btf, misspelt element", "tr2l-run", ["--btf", "{keep}", "{script}"], "keep.btf", "misspelt", 1,
     "keep.btf " + KEPT, True),
    ("tr2l-run --btf (control)", "tr2l-run", ["--btf", "{keep}", "{script}"], "keep.btf", "good", 0, "", False),
    ("tr2l-run mask::gdsii, misspelt element", "tr2l-run", ["{script}"], "keep.gds", "gds_misspelt", 1,
     "keep.gds " + KEPT, True),
    ("tr2l-run mask::cif, misspelt element", "tr2l-run", ["{script}"], "keep.cif", "cif_misspelt", 1,
     "keep.cif " + KEPT, True),
    ("tr2l-run mask::msk, misspelt element", "tr2l-run", ["{script}"], "keep.msk", "msk_misspelt", 1,
     "keep.msk " + KEPT, True),
    ("tr2l-run mask::gdsii, run-time error after it", "tr2l-run", ["{script}"], "keep.gds", "gds_then_error", 1,
     "keep.gds " + KEPT, True),
    ("tr2l-run mask::gdsii, time-out after it", "tr2l-run", ["--timeout", "1", "{script}"], "keep.gds",
     "gds_then_endless", 1, "keep.gds " + KEPT, True),
    ("tr2l-run mask::gdsii (control)", "tr2l-run", ["{script}"], "keep.gds", "gds_good", 0, "", False),
    ("tr2l-host mask::gdsii, misspelt element", "tr2l-host", ["{script}"], "keep.gds", "gds_misspelt", 1,
     "keep.gds " + KEPT, True),
    ("tr2l-host mask::gdsii (control)", "tr2l-host", ["{script}"], "keep.gds", "gds_good", 0, "", False),
    ("lomcli run, save after a failed script object", "lomcli", ["run", "{run}"], "keep.cif", "object_misspelt", 1,
     "keep.cif is not written: a script object's run failed; an older file is left as it was", True),
    ("lomcli run, save after a script object (control)", "lomcli", ["run", "{run}"], "keep.cif", "object_good", 0,
     "", False),
]


def case_files(work, target, script):
    """The target with its older bytes, the case's script (and the lomcli run script)."""
    keep = os.path.join(work, target)
    with open(keep, "wb") as f:
        f.write(OLDER)
    paths = {"keep": keep, "script": "", "run": ""}
    if script in SCRIPTS:
        paths["script"] = os.path.join(work, script + ".spt")
        write(paths["script"], SCRIPTS[script].format(keep=keep))
    elif script in RUNS:
        paths["script"] = os.path.join(work, script + ".spt")
        write(paths["script"], SCRIPTS["misspelt" if script.endswith("misspelt") else "good"])
        paths["run"] = os.path.join(work, script + ".run")
        write(paths["run"], RUNS[script].format(script=paths["script"], keep=keep))
    return paths


def run_cases(tools, fixtures, work):
    home = os.path.join(work, "home")
    for number, (name, tool, arguments, target, script, code, said, kept) in enumerate(CASES):
        if tool not in tools:
            print("skipped (no %s): %s" % (tool, name))
            continue
        folder = os.path.join(work, "case%02d" % number)
        os.makedirs(folder)
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(home)
        paths = case_files(folder, target, script)
        values = dict(paths, **fixtures)
        argv = [tools[tool]] + [a.format(**values) for a in arguments]
        result = subprocess.run(argv, capture_output=True, timeout=60, cwd=folder, env=dict(os.environ, HOME=home))
        text = (result.stdout + result.stderr).decode(errors="replace").replace(folder + os.sep, "")
        with open(paths["keep"], "rb") as f:
            now = f.read()
        check(result.returncode == code, "%s: exit %d, expected %d\n%s" % (name, result.returncode, code, text[-600:]))
        check(said in text, "%s: '%s' not said\n%s" % (name, said, text[-600:]))
        check((now == OLDER) == kept, "%s: the target was %s" % (name, "replaced" if kept else "kept"))
        leftovers = [n for n in os.listdir(folder) if ".lomtmp-" in n or n.startswith(".keep")]
        check(not leftovers, "%s: temporary files left: %s" % (name, leftovers))
        first = next((line for line in text.splitlines() if said and said in line), "")
        print("%-50s exit %d  target %-8s %s" % (name, result.returncode, "kept" if now == OLDER else "replaced",
                                                first[:110]))


def script_objects(lomcli, path, engines):
    listing = subprocess.run([lomcli, "--script-engines", engines, "dump", path], capture_output=True)
    return sum(1 for line in listing.stdout.decode().splitlines() if "_script " in line)


def stats(lomcli, path):
    return subprocess.run([lomcli, "stats", path], capture_output=True).stdout.decode()


def kept_script_objects(lomcli, fixture, work):
    """A conversion without script engines keeps the fixture's two script objects; GDS-II and
    DXF, which have none, get their generated objects as ordinary ones."""
    for engines in ("none", "all"):
        check(script_objects(lomcli, fixture, engines) == 2, "dump with engines %s: not 2 script objects" % engines)
    out = os.path.join(work, "converted.cif")
    result = subprocess.run([lomcli, "convert", fixture, out], capture_output=True)
    check(result.returncode == 0, "convert: exit %d" % result.returncode)
    with open(fixture, "rb") as a, open(out, "rb") as b:
        check(a.read() == b.read(), "convert without engines: the CIF differs from the fixture")
    check(script_objects(lomcli, out, "none") == 2, "convert without engines: not 2 script objects")
    gds = os.path.join(work, "converted.gds")
    subprocess.run([lomcli, "convert", fixture, gds], capture_output=True)
    check(stats(lomcli, gds) == stats(lomcli, fixture), "GDS-II: the generated objects differ from the CIF's")
    dxf = os.path.join(work, "converted.dxf")
    subprocess.run([lomcli, "convert", fixture, dxf], capture_output=True)
    check(script_objects(lomcli, dxf, "none") == 0, "DXF: a script object written")


def main():
    parser = argparse.ArgumentParser()
    for tool in ("lomcli", "trellis-run", "tr2l-run", "tr2l-host"):
        parser.add_argument("--" + tool)
    parser.add_argument("--fixture", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    tools = {t: getattr(args, t.replace("-", "_")) for t in ("lomcli", "trellis-run", "tr2l-run", "tr2l-host")}
    tools = {t: p for t, p in tools.items() if p}
    usage = subprocess.run([tools["lomcli"], "--help"], capture_output=True).stdout.decode()
    for command in ("metafile", "render"):
        if "  %s " % command not in usage:
            print("skipped (no %s in this build)" % command)
            CASES[:] = [c for c in CASES if c[2][0] != command]
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    empty_layer = os.path.join(args.work, "empty_layer.cif")
    write(empty_layer, "L L1;\n(Lomira: 1 Metal/0fe08080 0fe08080);\nB 10000 10000 0 0;\n"
                       "L L7;\n(Lomira: 7 Unused/0fe08080 0fe08080);\nE\n")
    run_cases(tools, {"fixture": args.fixture, "empty_layer": empty_layer}, args.work)
    kept_script_objects(tools["lomcli"], args.fixture, args.work)
    if FAILURES:
        print("%d failures" % len(FAILURES))
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
