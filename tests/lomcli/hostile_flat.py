#!/usr/bin/env python3
"""Crafted GDS-II files that flatten to a billion objects or more: `lomcli
stats` and the flattened CIF export must each stop within seconds with the
limit's message, a failure exit code and no output file; so must the DXF
export of the huge array (DXF writes array elements one by one), while the
doubling hierarchy stays small in DXF (one block per structure).

usage: hostile_flat.py LOMCLI SCRATCH_FOLDER
"""
import os
import struct
import subprocess
import sys
import tempfile

LIMIT_MESSAGE = b"Too many objects: the operation would make more than"


def record(rtype, dtype, data=b""):
    return struct.pack(">HBB", 4 + len(data), rtype, dtype) + data


def shorts(*values):
    return b"".join(struct.pack(">h", v) for v in values)


def longs(*values):
    return b"".join(struct.pack(">i", v) for v in values)


def text(s):
    b = s.encode()
    return b + (b"\0" if len(b) % 2 else b"")


def real8(value):
    """GDS-II excess-64 base-16 real of a positive value."""
    exponent, mantissa = 64, value
    while mantissa < 1 / 16:
        mantissa, exponent = mantissa * 16, exponent - 1
    while mantissa >= 1:
        mantissa, exponent = mantissa / 16, exponent + 1
    return bytes([exponent]) + int(mantissa * 2 ** 56).to_bytes(7, "big")


def library(structures):
    out = record(0x00, 2, shorts(600)) + record(0x01, 2, shorts(*[0] * 12))
    out += record(0x02, 6, text("L")) + record(0x03, 5, real8(1e-3) + real8(1e-9))
    for name, body in structures:
        out += record(0x05, 2, shorts(*[0] * 12)) + record(0x06, 6, text(name)) + body
        out += record(0x07, 0)
    return out + record(0x04, 0)


def box(layer=1):
    xy = longs(0, 0, 100, 0, 100, 100, 0, 100, 0, 0)
    return record(0x08, 0) + record(0x0D, 2, shorts(layer)) + record(0x0E, 2, shorts(0)) + \
        record(0x10, 3, xy) + record(0x11, 0)


def sref(name, x):
    return record(0x0A, 0) + record(0x12, 6, text(name)) + record(0x10, 3, longs(x, 0)) + \
        record(0x11, 0)


def huge_aref():
    aref = record(0x0B, 0) + record(0x12, 6, text("LEAF")) + record(0x13, 2, shorts(32767, 32767))
    aref += record(0x10, 3, longs(0, 0, 32767 * 200, 0, 0, 32767 * 200)) + record(0x11, 0)
    return library([("LEAF", box()), ("TOP", aref)])


def doubling():
    structures = [("L30", box())]
    for level in range(29, -1, -1):
        nxt = "L%d" % (level + 1)
        structures.append(("L%d" % level, sref(nxt, 0) + sref(nxt, 100)))
    return library(structures)


def run(cmd):
    return subprocess.run(cmd, capture_output=True, timeout=60)


def main():
    lomcli, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    failures = []
    with tempfile.TemporaryDirectory(dir=scratch) as folder:
        for name, data, dxf_refused in (("huge_aref", huge_aref(), True),
                                        ("doubling", doubling(), False)):
            path = os.path.join(folder, name + ".gds")
            with open(path, "wb") as f:
                f.write(data)
            print("%s: %d bytes" % (name, len(data)))
            commands = {
                "stats": [lomcli, "stats", path],
                "dxf": [lomcli, "convert", path, os.path.join(folder, name + ".dxf")],
                "flat cif": [lomcli, "convert", path, os.path.join(folder, name + ".cif"), "--flatten"],
            }
            if not dxf_refused:
                result = run(commands.pop("dxf"))
                if result.returncode != 0:
                    failures.append("%s dxf: exit %d" % (name, result.returncode))
                os.remove(os.path.join(folder, name + ".dxf"))
            for what, cmd in commands.items():
                result = run(cmd)
                said = result.stdout + result.stderr
                if result.returncode == 0 or LIMIT_MESSAGE not in said:
                    failures.append("%s %s: exit %d, %r" % (name, what, result.returncode, said[-300:]))
            for ext in (".dxf", ".cif"):
                if os.path.exists(os.path.join(folder, name + ext)):
                    failures.append("%s: a %s file was written" % (name, ext))
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
