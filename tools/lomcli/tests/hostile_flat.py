#!/usr/bin/env python3
"""Crafted GDS-II, CIF and DXF files that flatten to a billion objects or more: `lomcli
stats` and the flattened CIF export must each stop within seconds with the
limit's message, a failure exit code and no output file. DXF export stays
small for every one of them: an array is one INSERT with its counts, the
doubling hierarchy one block per structure. `lomcli render` draws each within
the same limit: the picture is written, with the message that it was drawn in
part (placements past the limit are crossed frames). Files far below the
limit whose boxes each cover the picture, placed 10^7 and 10^9 times, are
drawn within what the drawing may cost, with that message; so is the bitmap
export of them, which exits 1 for the placements it drew as frames. The bitmap
export of the huge array is refused as the PostScript export refuses it: the
limit's message, exit 1, no picture.

usage: hostile_flat.py LOMCLI SCRATCH_FOLDER [--render]
(--render when lomcli draws, that is when it was built with the GUI)
"""
import os
import subprocess
import sys
import tempfile

from gds_bytes import longs, real8, record, shorts, text

LIMIT_MESSAGE = b"Too many objects: the operation would make more than"
DRAWN_IN_PART = b"Drawn in part: placements of more than"
DRAWN_IN_PART_COST = b"Drawn in part: placements past the drawing's cost"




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


def copies(top):
    """A cell of 1000 boxes of 100 um, each 1 nm right of the one before,
    placed 1000 times by a cell that TOP places `top` times: 10^7 boxes
    (top 10) or 10^9 (top 1000) in about 100 kB, each covering nearly all of
    the picture."""
    side = 100000
    cell = b"".join(record(0x08, 0) + record(0x0D, 2, shorts(1)) + record(0x0E, 2, shorts(0)) +
                    record(0x10, 3, longs(i, 0, i + side, 0, i + side, side, i, side, i, 0)) +
                    record(0x11, 0) for i in range(1000))
    return library([("C", cell), ("B", b"".join(sref("C", i) for i in range(1000))),
                    ("TOP", b"".join(sref("B", i) for i in range(top)))])


def costly(lomcli, folder, failures):
    """Render and bitmap export end with the message of the bound that they met."""
    # name, file, message, [(picture kind, exit code, picture written)]
    cases = [("copies1e7", copies(10), DRAWN_IN_PART_COST, [("png", 0, True), ("bmp", 1, True)]),
             ("copies1e9", copies(1000), DRAWN_IN_PART_COST, [("png", 0, True)]),
             ("huge_aref_bmp", huge_aref(), LIMIT_MESSAGE, [("bmp", 1, False)])]
    for name, data, message, pictures in cases:
        path = os.path.join(folder, name + ".gds")
        with open(path, "wb") as f:
            f.write(data)
        for kind, code, written in pictures:
            out = path + "." + kind
            cmd = ([lomcli, "render", path, out, "--size", "320x200"] if kind == "png" else
                   [lomcli, "export", path, out, "--layer", "1", "--type", "bmp"])
            result = run(cmd)
            said = result.stdout + result.stderr
            if result.returncode != code or message not in said:
                failures.append("%s %s: exit %d, %r" % (name, kind, result.returncode, said[-300:]))
            elif os.path.exists(out) != written:
                failures.append("%s %s: picture %s" % (name, kind, "missing" if written else "written"))


def doubling(levels=30, step=100):
    """Each level places the one below twice, `step` apart (the box is 100 wide)."""
    structures = [("L%d" % levels, box())]
    for level in range(levels - 1, -1, -1):
        nxt = "L%d" % (level + 1)
        structures.append(("L%d" % level, sref(nxt, 0) + sref(nxt, step)))
    return library(structures)


def cif_array():
    """A 65535 x 65535 array in the CIF extension that carries arrays (the
    auxiliary symbols after it stand for it in other readers)."""
    return "\r\n".join([
        "(CIF written by Lomira 4.1);", "L L1;", "DS1 1 10;", "9 LEAF;", "L L1;", "B 100 100 50 50;",
        "DF;", "DS3 1 10;", "9 $LomAuto3;", "C 1 T0 0;", "DF;", "DS2 1 10;", "9 TOP;",
        "(LomArray 1 65535 65535 0 0 13107000 0 0 13107000 0 1072693248 0 0);", "C 3 T0 0;",
        "DF;", "C 2;", "E"]).encode()


def run(cmd):
    return subprocess.run(cmd, capture_output=True, timeout=60)


def main():
    lomcli, scratch = sys.argv[1], sys.argv[2]
    render = "--render" in sys.argv[3:]
    os.makedirs(scratch, exist_ok=True)
    failures = []
    with tempfile.TemporaryDirectory(dir=scratch) as folder:
        # The DXF of the doubling hierarchy (30 levels of blocks each inserting
        # the next twice) is made by our own writer and read back as a case.
        cases = [("huge_aref", ".gds", huge_aref()), ("doubling", ".gds", doubling()),
                 ("overlapping40", ".gds", doubling(40, 50)), ("cif_array", ".cif", cif_array()),
                 ("dxf_inserts", ".dxf", None)]
        for name, ext, data in cases:
            path = os.path.join(folder, name + ext)
            if data is None:
                doubling_path = os.path.join(folder, "doubling.gds")
                check = run([lomcli, "convert", doubling_path, path])
                if check.returncode != 0:
                    failures.append("%s: not written (%r)" % (name, check.stderr[-200:]))
                    continue
            else:
                with open(path, "wb") as f:
                    f.write(data)
            print("%s: %d bytes" % (name, os.path.getsize(path)))
            commands = {
                "stats": [lomcli, "stats", path],
                "dxf": [lomcli, "convert", path, os.path.join(folder, name + "_out.dxf")],
                "flat cif": [lomcli, "convert", path, os.path.join(folder, name + "_out.cif"), "--flatten"],
            }
            result = run(commands.pop("dxf"))
            dxf = os.path.join(folder, name + "_out.dxf")
            if result.returncode != 0:
                failures.append("%s dxf: exit %d" % (name, result.returncode))
            elif os.path.getsize(dxf) > 100000:
                failures.append("%s dxf: %d bytes" % (name, os.path.getsize(dxf)))
            if os.path.exists(dxf):
                os.remove(dxf)
            for what, cmd in commands.items():
                result = run(cmd)
                said = result.stdout + result.stderr
                if result.returncode == 0 or LIMIT_MESSAGE not in said:
                    failures.append("%s %s: exit %d, %r" % (name, what, result.returncode, said[-300:]))
            picture = os.path.join(folder, name + ".png")
            result = render and run([lomcli, "render", path, picture, "--size", "320x200"])
            if not render:
                pass
            elif result.returncode != 0 or DRAWN_IN_PART not in result.stderr:
                failures.append("render %s: exit %d, %r" % (name, result.returncode, result.stderr[-300:]))
            elif not os.path.exists(picture):
                failures.append("render %s: no picture" % name)
            for out in ("_out.dxf", "_out.cif"):
                if os.path.exists(os.path.join(folder, name + out)):
                    failures.append("%s: %s was written" % (name, out))
        if render:
            costly(lomcli, folder, failures)
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
