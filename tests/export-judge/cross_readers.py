#!/usr/bin/python3
"""Our EMK and MANN readers against flash_files.py, on the files of a run.

  cross_readers.py LOMCLI RUN.json WORKDIR [--jobs N] [--tolerance T]

RUN.json and WORKDIR are those of `run.py ... --keep --json RUN.json`.
Every EMK and MANN file written there is read twice: by flash_files.py and
by `lomcli convert` (our reader, at its default EMK unit: scaled back).
Both are compared with the exact shape by scan_judge.py's lines (union
areas, no merge), and with each other by the flashes' summed areas. A line
per file whose union areas differ by more than the tolerance (of the
shape's area), or whose flash counts differ, then a summary.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import flash_files  # noqa: E402
import scan_judge  # noqa: E402


def summed(polys):
    total = 0.0
    for p in polys:
        x, y = p[:, 0], p[:, 1]
        total += 0.5 * abs(float(np.dot(x, np.roll(y, 1)) - np.dot(y, np.roll(x, 1))))
    return total * 1e-6


def one(job):
    lomcli, path, kind, opts, exact = job
    out = {"file": path, "kind": kind, "opts": opts}
    try:
        f = flash_files.flashes(path, kind, opts)
    except flash_files.FlashFileError as err:
        out["error"] = str(err)
        return out
    mine = path + ".mine.gds"
    flash_files.write_gds(f, mine)
    theirs = path + ".reader.gds"
    r = subprocess.run([lomcli, "convert", path, theirs], capture_output=True, text=True, timeout=600)
    if r.returncode != 0 or not os.path.exists(theirs):
        out["reader_error"] = (r.stdout + r.stderr).strip()
        return out
    scale = flash_files.emk_unit(opts) / 0.1 if kind == "emk" else 1.0
    ours = scan_judge.gds_polygons(theirs, scale)
    out["flashes"] = (len(f), len(ours))
    out["summed"] = (flash_files.area_um2(f), summed(ours))
    a = scan_judge.judge(exact, mine, 1.0, 0)
    b = scan_judge.judge(exact, theirs, scale, 0)
    out["exact"] = a[0]
    out["mine"] = a[1:4]    # read, missing, beyond (um2)
    out["reader"] = b[1:4]
    for p in (mine, theirs):
        os.remove(p)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("lomcli")
    ap.add_argument("json")
    ap.add_argument("work")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--tolerance", type=float, default=0.0005)
    ap.add_argument("--out", help="write every file's numbers here (JSON)")
    args = ap.parse_args()
    jobs = []
    for e in json.load(open(args.json)):
        kind = "emk" if e["variant"].startswith("emk") else "mann" if e["variant"].startswith("mann") else None
        if not kind or not e["report"]["written"]:
            continue
        d = os.path.join(args.work, "s%06d" % e["shape"])
        path = os.path.join(d, "%s-%d.%s" % (e["variant"], e["advised"], "emk" if kind == "emk" else "man"))
        jobs.append((args.lomcli, path, kind, e["opts"], os.path.join(d, "exact.txt")))
    results, disagree = [], 0
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        for r in pool.map(one, jobs):
            results.append(r)
            if "error" in r or "reader_error" in r:
                print("ERROR %s: %s" % (r["file"], r.get("error") or r.get("reader_error")))
                disagree += 1
                continue
            want = r["exact"]
            diff = (r["mine"][0] - r["reader"][0]) / want
            if abs(diff) > args.tolerance or r["flashes"][0] != r["flashes"][1]:
                disagree += 1
                print("DIFFER %s %s: flashes %d/%d, summed %.6f/%.6f um2, union %.6f/%.6f um2 (%+.3f %% of %.4f), "
                      "missing %.3f/%.3f %%, beyond %.3f/%.3f %% (ours/reader)" % (
                          r["file"], json.dumps(r["opts"]), *r["flashes"], *r["summed"], r["mine"][0], r["reader"][0],
                          100 * diff, want, 100 * r["mine"][1] / want, 100 * r["reader"][1] / want,
                          100 * r["mine"][2] / want, 100 * r["reader"][2] / want))
    if args.out:
        with open(args.out, "w") as f:
            json.dump(results, f)
    print("%d files, %d agree within %g %% of the shape, %d differ" % (
        len(results), len(results) - disagree, 100 * args.tolerance, disagree))


if __name__ == "__main__":
    main()
