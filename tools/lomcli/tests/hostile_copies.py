#!/usr/bin/env python3
"""Small files whose arrays and repeats stand for millions of references: a
Gerber file of 300 large step-and-repeat blocks, a DXF file of 30 unevenly
scaled 3000 x 3000 INSERTs, a GDS-II file of one skewed 3000 x 3000 array
written to DXF. Each command must end with the MaxFileCopies message and a
failure exit code, write no output file, and stay below MEMORY_BOUND of
resident memory. A DXF INSERT with a negative count is read with a warning.

usage: hostile_copies.py LOMCLI SCRATCH_FOLDER
"""
import os
import subprocess
import sys
import tempfile
import time

from gds_bytes import longs, real8, record, shorts, text

LIMIT_MESSAGE = b"(the limit set by MaxFileCopies)"
MEMORY_BOUND = 1500 * 1024 * 1024  # bytes of resident memory, sanitizers included
TIMEOUT = 120


def gerber():
    body = "%FSLAX24Y24*%%MOMM*%%ADD10C,0.1*%D10*"
    body += "%SRX1000Y100I1J1*%X0Y0D03*%SR*%" * 300
    return (body + "M02*").encode()


def dxf(inserts):
    pairs = ["0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "LEAF", "10", "0", "20", "0",
             "0", "LINE", "8", "1", "10", "0", "20", "0", "11", "1", "21", "1", "0", "ENDBLK",
             "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"]
    for groups in inserts:
        pairs += ["0", "INSERT", "8", "1", "2", "LEAF"] + groups
    pairs += ["0", "ENDSEC", "0", "EOF"]
    return ("\r\n".join(pairs) + "\r\n").encode()


def uneven_inserts():
    groups = ["10", "0", "20", "0", "41", "1", "42", "2", "70", "3000", "71", "3000", "44", "5", "45", "5"]
    return dxf([groups] * 30)


def negative_count():
    return dxf([["10", "0", "20", "0", "70", "-5", "71", "2", "44", "5", "45", "5"]])




def skewed_array():
    """One 3000 x 3000 AREF whose rows lean over: DXF has no such array."""
    out = record(0x00, 2, shorts(600)) + record(0x01, 2, shorts(*[0] * 12))
    out += record(0x02, 6, text("L")) + record(0x03, 5, real8(1e-3) + real8(1e-9))
    leaf = record(0x08, 0) + record(0x0D, 2, shorts(1)) + record(0x0E, 2, shorts(0))
    leaf += record(0x10, 3, longs(0, 0, 100, 0, 100, 100, 0, 100, 0, 0)) + record(0x11, 0)
    aref = record(0x0B, 0) + record(0x12, 6, text("LEAF")) + record(0x13, 2, shorts(3000, 3000))
    aref += record(0x10, 3, longs(0, 0, 3000 * 200, 0, 3000 * 100, 3000 * 200)) + record(0x11, 0)
    for name, body in (("LEAF", leaf), ("TOP", aref)):
        out += record(0x05, 2, shorts(*[0] * 12)) + record(0x06, 6, text(name)) + body + record(0x07, 0)
    return out + record(0x04, 0)


def run_measured(cmd):
    """The exit code, the output and the peak resident memory in bytes."""
    with tempfile.TemporaryFile() as out:
        child = subprocess.Popen(cmd, stdout=out, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + TIMEOUT
        while True:
            pid, status, usage = os.wait4(child.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                child.kill()
                pid, status, usage = os.wait4(child.pid, 0)
                break
            time.sleep(0.05)
        child.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        return child.returncode, out.read(), usage.ru_maxrss * 1024


def main():
    lomcli, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    failures = []
    with tempfile.TemporaryDirectory(dir=scratch) as folder:
        def path(name):
            return os.path.join(folder, name)

        files = {"srs.gbr": gerber(), "uneven.dxf": uneven_inserts(), "skewed.gds": skewed_array(),
                 "negative.dxf": negative_count()}
        for name, data in files.items():
            with open(path(name), "wb") as f:
                f.write(data)
            print("%s: %d bytes" % (name, len(data)))
        refused = [
            ("gerber stats", [lomcli, "stats", path("srs.gbr")], None),
            ("gerber dump", [lomcli, "dump", path("srs.gbr")], None),
            ("dxf stats", [lomcli, "stats", path("uneven.dxf")], None),
            ("gds to dxf", [lomcli, "convert", path("skewed.gds"), path("skewed.dxf")], path("skewed.dxf")),
        ]
        for what, cmd, output in refused:
            code, said, memory = run_measured(cmd)
            print("%s: exit %d, %d MB" % (what, code, memory >> 20))
            if code <= 0 or LIMIT_MESSAGE not in said:
                failures.append("%s: exit %d, %r" % (what, code, said[-300:]))
            if memory > MEMORY_BOUND:
                failures.append("%s: %d MB of memory" % (what, memory >> 20))
            if output and os.path.exists(output):
                failures.append("%s: %s was written" % (what, output))
        code, said, _ = run_measured([lomcli, "stats", path("negative.dxf")])
        if b"counts of -5 columns and 2 rows read as 1 and 2" not in said:
            failures.append("negative count: exit %d, %r" % (code, said[-300:]))
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
