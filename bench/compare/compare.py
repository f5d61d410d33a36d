# compare.py LOMCLI [--big] [--repeats N] [--alternate] [--work DIR] [--only WORD] [--save FILE] [--before FILE]
# Side-by-side timing of lomcli and klayout on inputs that klayout's Python
# writes with a fixed seed (make_inputs.py; kept in the work folder between
# runs). Each case runs N times per program; the table holds the medians,
# MB/s of the input, the ratio ours / klayout's (below 1: we are faster) and
# the peak resident memory of each program (/usr/bin/time -v).
#
# Each time is given as CPU seconds (user + system; steady on a shared
# machine) and as wall seconds. Ours is the whole lomcli process; klayout's is
# what its script measures inside the run (its start-up and Python are not
# counted), except for strm2gds, which is timed as a process. The ratio is of
# CPU seconds. The render row is ours as a process against klayout's read and
# draw; the redraw row is the drawing into 1920x1080 and the PNG alone, wall
# seconds inside each program (render --timing). --save writes the medians as JSON; --before adds the medians
# of such a file and the speed-up.
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
STRM2GDS = "/usr/lib/klayout/strm2gds"


def timed(cmd, env=None):
    """(cpu seconds, wall seconds, peak MB, stdout) of one run under /usr/bin/time -v."""
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-v"] + cmd, capture_output=True, text=True, env=env)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("%s failed (%d):\n%s%s" % (" ".join(cmd), done.returncode, done.stdout, done.stderr[-3000:]))
    def field(name):
        return float(re.search(name + r": ([\d.]+)", done.stderr).group(1))
    cpu = field(r"User time \(seconds\)") + field(r"System time \(seconds\)")
    peak = field(r"Maximum resident set size \(kbytes\)") / 1024
    return cpu, wall, peak, done.stdout


def klayout(script, **values):
    cmd = ["klayout", "-b", "-r", os.path.join(HERE, script)]
    for k, v in values.items():
        cmd += ["-rd", "%s=%s" % (k, v)]
    return cmd


class Bench:
    def __init__(self, args):
        self.args = args
        self.work = args.work
        os.makedirs(self.work, exist_ok=True)
        self.rows = []

    def path(self, name):
        return os.path.join(self.work, name)

    def make(self, kind, name, count, labels=0):
        out = self.path(name)
        if not os.path.exists(out):
            print("  writing %s (%s %d) ..." % (name, kind, count), flush=True)
            subprocess.run(klayout("make_inputs.py", kind=kind, out=out, count=count, labels=labels),
                           check=True, capture_output=True)
        return out

    def ours(self, lines, options=()):
        script = self.path("ours_%d.run" % os.getpid())  # runs side by side keep their own
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        return timed([self.args.lomcli] + list(options) + ["run", script])[:3]

    def repeat(self, run):
        """Medians of (cpu, wall) and the largest peak of the runs."""
        results = [run() for _ in range(self.args.repeats)]
        return (statistics.median(r[0] for r in results), statistics.median(r[1] for r in results),
                max(r[2] for r in results))

    def case(self, name, source, ours, theirs):
        if self.args.only and self.args.only not in name:
            return
        if theirs and self.args.alternate:
            return self.alternated(name, source, ours, theirs)
        size = os.path.getsize(source) / 1e6
        o, ow, om = self.repeat(ours)
        k, kw, km = self.repeat(theirs) if theirs else (None, None, None)
        self.rows.append(dict(case=name, mb=size, ours=o, theirs=k, ours_wall=ow, theirs_wall=kw,
                              ours_mb=om, theirs_mb=km))
        print("  %-28s ours %8.3f s   klayout %s (CPU)" % (name, o, "%8.3f s" % k if k else "-"), flush=True)

    def alternated(self, name, source, ours, theirs):
        """One of ours, one of theirs, in turn (the machine's load falls on both alike)."""
        o, k = [], []
        for _ in range(self.args.repeats):
            o.append(ours())
            k.append(theirs())
        med = lambda runs, i: statistics.median(r[i] for r in runs)
        self.rows.append(dict(case=name, mb=os.path.getsize(source) / 1e6, ours=med(o, 0), theirs=med(k, 0),
                              ours_wall=med(o, 1), theirs_wall=med(k, 1), ours_mb=max(r[2] for r in o),
                              theirs_mb=max(r[2] for r in k)))
        print("  %-28s ours %8.3f s   klayout %8.3f s (CPU)" % (name, med(o, 0), med(k, 0)), flush=True)

    def wanted(self, label):
        """Whether --only leaves a case of this label (" read", " read+write" or as it is)."""
        return not self.args.only or any(self.args.only in label + end for end in ("", " read", " read+write"))

    def read_cases(self, label, source):
        out = self.path("saved_%d%s" % (os.getpid(), os.path.splitext(source)[1]))
        # klayout writes DXF in micrometres; lomcli's default drawing unit is the millimetre
        options = ["--dxf-unit", "1"] if source.endswith(".dxf") else []
        self.case(label + " read", source, lambda: self.ours(["open " + source], options),
                  lambda: self.klayout_read(source))
        if source.endswith(".gds") and os.path.exists(STRM2GDS):
            env = dict(os.environ, LD_LIBRARY_PATH="/usr/lib/klayout")
            self.case(label + " read+write", source,
                      lambda: self.ours(["open " + source, "save %s --no-ext" % out]),
                      lambda: timed([STRM2GDS, source, self.path("klayout_%d.gds" % os.getpid())], env)[:3])

    def labelled_cases(self, label, source):
        """Open, stats and convert of a file with TEXT labels (ours turns each into glyph polygons)."""
        out = self.path("saved_%d.gds" % os.getpid())
        self.case(label + " open", source, lambda: self.ours(["open " + source]),
                  lambda: self.klayout_read(source))
        if "hier" not in label:  # flattened, the hierarchical file holds billions of shapes
            self.case(label + " stats", source, lambda: timed([self.args.lomcli, "stats", source])[:3],
                      lambda: self.klayout_read(source, "stats"))
        env = dict(os.environ, LD_LIBRARY_PATH="/usr/lib/klayout")
        theirs = (lambda: timed([STRM2GDS, source, self.path("klayout_%d.gds" % os.getpid())], env)[:3]) \
            if os.path.exists(STRM2GDS) else None
        self.case(label + " convert", source, lambda: timed([self.args.lomcli, "convert", source, out])[:3], theirs)

    def klayout_read(self, source, what="read"):
        _, _, peak, out = timed(klayout("klayout_run.py", what=what, file=source))
        m = re.search(r"seconds ([\d.]+) cpu ([\d.]+)", out)
        return float(m.group(2)), float(m.group(1)), peak

    def merge_case(self, count):
        source = self.make("rects", "rects_%d.gds" % count, count)
        self.case("merge %dk rectangles" % (count // 1000), source,
                  lambda: self.ours(["open " + source, "select all", "merge"]),
                  lambda: self.klayout_read(source, "merge"))

    def render_case(self, source, count):
        """Two rows: the whole render (ours: the process's CPU; klayout: its read and draw) and the
        redraw alone (the drawing into 1920x1080 and the PNG, wall time inside each program)."""
        help_text = subprocess.run([self.args.lomcli, "--help"], capture_output=True, text=True).stdout
        if "--timing" not in help_text:
            print("  (lomcli without render --timing: no drawing case)")
            return
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")

        def ours():
            cpu, wall, peak, out = timed([self.args.lomcli, "render", source, self.path("ours_%d.png" % os.getpid()),
                                          "--size", "1920x1080", "--timing"], env)
            draw = float(re.search(r"draw: ([\d.]+) ms", out).group(1)) / 1000
            return cpu, wall, peak, draw

        def theirs():
            _, _, peak, out = timed(["klayout", "-z", "-nc", "-rx", "-r",
                                     os.path.join(HERE, "..", "draw", "klayout_screenshot.py"),
                                     "-rd", "infile=" + source,
                                     "-rd", "outfile=" + self.path("klayout_%d.png" % os.getpid())], env)
            ms = re.search(r"read: ([\d.]+) ms, draw 1920x1080: ([\d.]+) ms", out)
            read, draw = float(ms.group(1)) / 1000, float(ms.group(2)) / 1000
            return read + draw, read + draw, peak, draw  # the script measures wall time only

        o = [ours() for _ in range(self.args.repeats)]
        k = [theirs() for _ in range(self.args.repeats)]
        med = lambda runs, i: statistics.median(r[i] for r in runs)
        size = os.path.getsize(source) / 1e6
        for name, i, wall in (("render %dk objects" % count, 0, 1), ("redraw %dk objects" % count, 3, 3)):
            self.rows.append(dict(case=name, mb=size, ours=med(o, i), theirs=med(k, i), ours_wall=med(o, wall),
                                  theirs_wall=med(k, wall), ours_mb=max(r[2] for r in o),
                                  theirs_mb=max(r[2] for r in k)))
            print("  %-28s ours %8.3f s   klayout %8.3f s" % (name, med(o, i), med(k, i)), flush=True)

    def run(self):
        big = self.args.big
        flat_sizes = [(1500000, "100MB"), (6000000, "400MB")] if big else [(150000, "10MB")]
        hier_sizes = [(25000, "100MB"), (100000, "400MB")] if big else [(2500, "10MB")]
        reads = [("GDS-II flat " + label, "flat", "flat_%s.gds" % label, count) for count, label in flat_sizes]
        reads += [("GDS-II hier " + label, "hier", "hier_%s.gds" % label, count) for count, label in hier_sizes]
        shapes = 500000 if big else 50000
        reads += [("%s %dk shapes" % (ext.upper(), shapes // 1000), "flat", "flat_%d.%s" % (shapes, ext), shapes)
                  for ext in ("cif", "dxf")]
        for label, kind, name, count in reads:
            if self.wanted(label):
                self.read_cases(label, self.make(kind, name, count))
        # Labelled files: flat with 0.1 % and 1 % TEXT elements (and as many paths),
        # hierarchical with labels in every structure.
        labelled = [("flat", count, size, share) for count, size in flat_sizes for share in (0.001, 0.01)]
        labelled += [("hier", count, size, 0.05) for count, size in hier_sizes]
        for kind, count, size, share in labelled:
            label = "GDS-II %s %s %g%% labels" % (kind, size, share * 100)
            if self.wanted(label + " open") or self.wanted(label + " stats") or self.wanted(label + " convert"):
                name = "%s_%s_labels%g.gds" % (kind, size, share)
                self.labelled_cases(label, self.make(kind, name, count, share))
        for count in ([10000, 100000, 1000000] if big else [10000, 100000]):
            if self.wanted("merge %dk rectangles" % (count // 1000)):
                self.merge_case(count)
        objects = 1000000 if big else 100000
        if self.wanted("render %dk objects" % (objects // 1000)) or self.wanted("redraw"):
            self.render_case(self.make("flat", "render_%d.gds" % objects, objects), objects // 1000)

    def table(self, before):
        head = "%-28s %7s %8s %9s %6s %8s %8s %8s %7s %6s" % (
            "case", "MB", "ours cpu", "klayout", "ratio", "ours wl", "kl wall", "MB/s cpu", "ours pk", "kl pk")
        if before:
            head += " %9s %8s" % ("before s", "speed-up")
        print("\nmedians of %d runs in seconds (CPU: user + system; wl: wall); ratio = ours / klayout of CPU "
              "(below 1: faster); MB/s of our CPU time; peak memory in MB" % self.args.repeats)
        print(head)
        print("-" * len(head))
        for r in self.rows:
            line = "%-28s %7.1f %8.3f %9s %6s %8.3f %8s %8.1f %7.0f %6s" % (
                r["case"], r["mb"], r["ours"], "%.3f" % r["theirs"] if r["theirs"] else "-",
                "%.2f" % (r["ours"] / r["theirs"]) if r["theirs"] else "-", r["ours_wall"],
                "%.3f" % r["theirs_wall"] if r["theirs_wall"] else "-", r["mb"] / max(r["ours"], 1e-9),
                r["ours_mb"], "%.0f" % r["theirs_mb"] if r["theirs_mb"] else "-")
            old = before.get(r["case"]) if before else None
            if before:
                line += " %9s %8s" % ("%.3f" % old["ours"] if old else "-",
                                      "%.2fx" % (old["ours"] / r["ours"]) if old else "-")
            print(line)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("lomcli")
    p.add_argument("--big", action="store_true", help="100/400 MB files, 1M rectangles and objects")
    p.add_argument("--repeats", type=int, default=3)
    p.add_argument("--work", default="/tmp/lom_compare")
    p.add_argument("--only", help="run only the cases whose name holds this text")
    p.add_argument("--alternate", action="store_true", help="run ours and klayout in turn, case by case")
    p.add_argument("--save")
    p.add_argument("--before")
    args = p.parse_args()
    if not shutil.which("klayout"):
        sys.exit("klayout is not installed: nothing to compare with")
    bench = Bench(args)
    bench.run()
    for name in os.listdir(args.work):  # this run's scripts and written files; the inputs stay
        if "_%d" % os.getpid() in name:
            os.remove(os.path.join(args.work, name))
    before = None
    if args.before:
        with open(args.before) as f:
            before = {r["case"]: r for r in json.load(f)}
    bench.table(before)
    if args.save:
        with open(args.save, "w") as f:
            json.dump(bench.rows, f, indent=1)


main()
