#!/usr/bin/env python3
"""Faults during a save must leave the previous file byte for byte.

For each writer the target first holds an older file (and a layer map beside
GDS-II targets). Then the writer runs
  - under a file-size limit (`ulimit -f`), once with SIGXFSZ ignored (the
    write fails with EFBIG and the program reports it) and once with it
    fatal (the program is killed by the limit),
  - killed with SIGKILL at several moments of a large save,
  - onto a read-only (0444) target,
and afterwards the target is either the older file unchanged or (a kill that
came after the rename) the complete new file; a failure is reported with a
non-zero exit code, and the next successful save removes every temporary file
a killed writer left.
"""
import argparse
import os
import resource
import shutil
import signal
import stat
import struct
import subprocess
import sys
import time

FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAIL", what)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def big_cif(path, boxes):
    """A CIF layout of `boxes` boxes in a few symbols (large outputs in every format)."""
    lines = ["DS 1 1 10;", "9 cell;", "L 1;"]
    lines += ["B 100 100 %d %d;" % (50 + 200 * (i % 1000), 50 + 200 * (i // 1000)) for i in range(boxes)]
    lines += ["DF;", "C 1;", "C 1 T 0 300000;", "E"]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def small_bmp(path, size):
    """A 1-bit BMP of size x size pixels, a checkerboard: many boxes in Pixmill's CIF."""
    row_bytes = ((size + 31) // 32) * 4
    rows = []
    for y in range(size):
        bits = bytearray(row_bytes)
        for x in range(size):
            if (x + y) % 2:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(bits))
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 62 + len(pixels), 0, 0, 62)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 1, 0, len(pixels), 2835, 2835, 2, 2)
    with open(path, "wb") as f:
        f.write(header + info + b"\xff\xff\xff\x00\x00\x00\x00\x00" + pixels)


def limit_file_size(blocks, fatal):
    def apply():
        resource.setrlimit(resource.RLIMIT_FSIZE, (blocks * 512, blocks * 512))
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL if fatal else signal.SIG_IGN)
    return apply


def temporaries(folder):
    return [n for n in os.listdir(folder) if ".lomtmp-" in n]


class Writer:
    def __init__(self, name, command, target, side_files=()):
        self.name, self.command, self.target = name, command, target
        self.side_files = list(side_files)  # written with the target (the layer map)

    def run(self, **kwargs):
        return subprocess.run(self.command, capture_output=True, timeout=120, **kwargs)

    def prepare_old(self):
        """The previous files: a complete save, then a marker so that old != new."""
        result = self.run()
        check(result.returncode == 0, "%s: the first save failed: %r" % (self.name, result.stderr[-300:]))
        self.new = {p: read(p) for p in [self.target] + self.side_files}
        for p in [self.target] + self.side_files:
            with open(p, "ab") as f:
                f.write(b"\r\n(previous version)\r\n" if not p.endswith(".gds") else b"\0" * 2048)
        self.old = {p: read(p) for p in [self.target] + self.side_files}

    def intact(self, what, allow_new=False):
        for p, old in self.old.items():
            now = read(p) if os.path.exists(p) else None
            ok = now == old or (allow_new and now == self.new[p])
            check(ok, "%s, %s: %s is %s" % (self.name, what, os.path.basename(p),
                                            "missing" if now is None else "changed"))

    def restore(self):
        for p, old in self.old.items():
            os.chmod(p, 0o644) if os.path.exists(p) else None
            with open(p, "wb") as f:
                f.write(old)


def file_size_limit(w):
    for fatal in (False, True):
        what = "file-size limit (SIGXFSZ %s)" % ("fatal" if fatal else "ignored")
        result = w.run(preexec_fn=limit_file_size(8, fatal), restore_signals=False)
        check(result.returncode != 0, "%s, %s: reported success" % (w.name, what))
        w.intact(what)


def sigkill(w, full_time):
    for fraction in (0.1, 0.3, 0.5, 0.7, 0.9):
        process = subprocess.Popen(w.command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(full_time * fraction)
        process.kill()
        process.wait()
        w.intact("SIGKILL at %d%% of the save" % (fraction * 100), allow_new=True)
        w.restore()
    result = w.run()
    check(result.returncode == 0, "%s: the save after the kills failed" % w.name)
    check(not temporaries(os.path.dirname(w.target)),
          "%s: temporary files left after the next save: %s" % (w.name, temporaries(os.path.dirname(w.target))))
    w.restore()


def read_only(w):
    os.chmod(w.target, 0o444)
    result = w.run()
    said = result.stdout + result.stderr
    check(result.returncode != 0, "%s, read-only target: reported success" % w.name)
    check(b"Unable to save file!" in said or b"Cannot create the file" in said,
          "%s, read-only target: no message (%r)" % (w.name, said[-200:]))
    w.intact("read-only target")
    os.chmod(w.target, 0o644)
    for side in w.side_files:  # the layout is written, its layer map is not: a failure
        os.chmod(side, 0o444)
        result = w.run()
        check(result.returncode != 0, "%s, read-only layer map: reported success" % w.name)
        check(read(side) == w.old[side], "%s, read-only layer map: changed" % w.name)
        os.chmod(side, 0o644)
        w.restore()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lomcli", required=True)
    parser.add_argument("--pixmill")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.environ["LOMIRA_FIXED_TIME"] = "1000000000"  # every save of a writer makes the same bytes
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    source = os.path.join(args.work, "source.cif")
    big_cif(source, 150000)

    writers = []
    for ext, extra in (("gds", []), ("cif", []), ("dxf", []), ("cif", ["--flatten"])):
        folder = os.path.join(args.work, ext + ("_flat" if extra else ""))
        os.makedirs(folder)
        target = os.path.join(folder, "out." + ext)
        side = [os.path.join(folder, "out.map")] if ext == "gds" else []
        name = "lomcli " + ext + (" flattened" if extra else "")
        writers.append(Writer(name, [args.lomcli, "convert", source, target] + extra, target, side))
    if args.pixmill:
        folder = os.path.join(args.work, "pixmill")
        os.makedirs(folder)
        picture = os.path.join(folder, "picture.bmp")
        small_bmp(picture, 600)
        target = os.path.join(folder, "out.cif")
        writers.append(Writer("pixmill", [args.pixmill, "--boxes", picture, target], target))

    for w in writers:
        w.prepare_old()
        start = time.time()
        w.run()
        full_time = time.time() - start
        w.restore()
        print("%s: %d bytes in %.2f s" % (w.name, len(w.new[w.target]), full_time))
        file_size_limit(w)
        w.restore()
        sigkill(w, full_time)
        read_only(w)
    if FAILURES:
        print("%d failures" % len(FAILURES))
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
