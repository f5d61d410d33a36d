"""EMK and MANN flash files read apart from our readers, for the judge.

The judge must not read what our writers wrote through our own readers: a
fault both share would pass unseen, and a fault of a reader would be blamed
on the writer. Here the files are read from what the formats say they hold,
strictly: anything our writers never write (an unknown character, a number
too long, a record without its five values at the start, a missing end, a
block of the wrong length, a flash count that is not the count of records)
raises FlashFileError, so that no half-read file is judged.

  EMK: blocks of 800 characters, each "<" then records then "." padding;
  a record is the changed fields of X, Y (centre), W, V (size along the
  flash's own x and y) and U (turn, tenths of a degree counter-clockwise,
  0..899) and "S"; "Z." ends the data. Values are whole units of `Unit`
  micrometres (or mils); the unit is not in the file.

  MANN: with the header option a block '#"00"' and blanks, then everything
  in blocks of 512 characters padded with blanks. Single quadrant: five
  header texts (".Metric" or ".English", ".Angles in N degrees", ...),
  records of whole numbers: micrometres, or tenths of a mil where a last
  digit 2 or 7 stands for a further half tenth (quarter-mil steps); angles
  in whole degrees when the angle step is 1, else in tenths. Four quadrant:
  "T360M" or "T360E" and two texts, decimal millimetres or inches (with the
  implicit decimal point "0.125" is "125"), angles in degrees, and a count
  '"N flashes"' before the end. A record is the changed fields of X, Y, W,
  H and A and ";" (then a line end with line breaks); "$" ends the data.
  With the mirror option the file holds the layout mirrored in x (about the
  maximum coordinate for a single quadrant, about 0 for four).

    flashes(path, kind, opts) -> array of (cx, cy, w, h, degrees) in nm,
        kind "emk" or "mann", opts the `lomcli export --opt` values;
    write_gds(flashes, path): every flash a polygon, on a 0.01 nm grid (GDS
        coordinates of 32 bits reach 21 mm from the origin).

Run as `flash_files.py FILE KIND [Key=Value...] [-o OUT.gds]` it prints
the count and the summed area of the flashes.
"""
import math
import re

import numpy as np

GRID_NM = 0.01         # the grid of the GDS written (its database unit)
MAX_DIGITS = 18        # a number longer than this is no number our writers write
MAX_BYTES = 1 << 30    # a file larger than this is refused before it is read
EMK_BLOCK = 800
MANN_BLOCK = 512


class FlashFileError(ValueError):
    """The file is not one our writers write: it is not judged."""


def _read(path):
    with open(path, "rb") as f:
        data = f.read(MAX_BYTES + 1)
    if len(data) > MAX_BYTES:
        raise FlashFileError("larger than %d bytes" % MAX_BYTES)
    try:
        return data.decode("ascii")
    except UnicodeDecodeError as err:
        raise FlashFileError("not ASCII at byte %d" % err.start) from None


def _flag(opts, key, default):
    v = opts.get(key)
    return default if v is None or v == "" else v != "0"


def _number(opts, key, default):
    v = opts.get(key)
    return default if v is None or v == "" else float(v)


# ---------------------------------------------------------------------------
# EMK

_EMK_RECORD = re.compile(r"(?:X(-?\d{1,%d}))?(?:Y(-?\d{1,%d}))?(?:W(\d{1,%d}))?(?:V(\d{1,%d}))?(?:U(\d{1,3}))?S"
                         % ((MAX_DIGITS,) * 4))


def _records(body, pattern, where):
    """The matches of `pattern` that make up `body` one after the other,
    each with at least one field."""
    at = 0
    out = []
    while at < len(body):
        m = pattern.match(body, at)
        if not m or m.end() == at or all(g is None for g in m.groups()):
            raise FlashFileError("%s: no record at %r" % (where(at), body[at:at + 20]))
        out.append(m)
        at = m.end()
    return out


def read_emk(path, unit_um=0.1):
    """The flashes of an EMK file of `unit_um` micrometres a unit."""
    text = _read(path)
    if not text or len(text) % EMK_BLOCK:
        raise FlashFileError("%d characters: not whole blocks of %d" % (len(text), EMK_BLOCK))
    values = [None] * 5
    out = []
    ended = False
    for b in range(0, len(text), EMK_BLOCK):
        block = text[b:b + EMK_BLOCK]
        if ended:
            raise FlashFileError("block at %d after the end" % b)
        if block[0] != "<":
            raise FlashFileError("block at %d starts with %r" % (b, block[0]))
        body = block[1:].rstrip(".")
        if body.endswith("Z"):
            body, ended = body[:-1], True
        for m in _records(body, _EMK_RECORD, lambda at: "character %d" % (b + 1 + at)):
            for k, g in enumerate(m.groups()):
                if g is not None:
                    values[k] = int(g)
            if None in values:
                raise FlashFileError("character %d: a flash before all five values were given" % (b + 1 + m.start()))
            if values[4] > 899:
                raise FlashFileError("character %d: turn U%d beyond 899" % (b + 1 + m.start(), values[4]))
            out.append(tuple(values))
    if not ended:
        raise FlashFileError("no end \"Z.\"")
    a = np.array(out, dtype=float).reshape(-1, 5)
    a[:, :4] *= unit_um * 1000
    a[:, 4] *= 0.1
    return a


# ---------------------------------------------------------------------------
# MANN

_LINE_END = r"(?:\"|\r?\n)"
_SINGLE_HEADER = re.compile(
    r'"\.Mann format created by Lomira' + _LINE_END +
    r'"\.(Metric|English)' + _LINE_END +
    r'"\.Range: [-0-9.e+]+, [-0-9.e+]+  Resolution: [-0-9.e+]+' + _LINE_END +
    r'"\.Aperture size: [-0-9.e+]+ - [-0-9.e+]+  Resolution: [-0-9.e+]+' + _LINE_END +
    r'"\.Angles in ([0-9.e+-]+) degrees' + _LINE_END)
_FOUR_HEADER = re.compile(r'"T360([ME])"(?:\r?\n)?"Mann 3600 format created by Lomira"(?:\r?\n)?'
                          r'"(Metric units \(mm\)|English units \(inch\))"(?:\r?\n)?')
_SINGLE_NUMBER = r"(-?\d{1,%d})" % MAX_DIGITS
_FOUR_NUMBER = r"(-?\d{1,%d}\.\d{1,%d}|\d{1,%d})" % (MAX_DIGITS, MAX_DIGITS, MAX_DIGITS)
_SINGLE_RECORD = re.compile("".join("(?:%s%s)?" % (c, _SINGLE_NUMBER) for c in "XYWHA") + r";(?:\r?\n)?")
_FOUR_RECORD = re.compile("".join("(?:%s%s)?" % (c, _FOUR_NUMBER) for c in "XYWH") +
                          r"(?:A(\d{1,2}\.\d))?;(?:\r?\n)?")
_FOUR_COUNT = re.compile(r'"(\d{1,%d}) flashes"(?:\r?\n)?' % MAX_DIGITS)


def _unblocked(text):
    """The file without its header block and the blanks that fill its
    blocks; whether it was written in blocks."""
    if not text.startswith('#"00"'):
        return text, False
    if len(text) % MANN_BLOCK:
        raise FlashFileError("%d characters: not whole blocks of %d" % (len(text), MANN_BLOCK))
    if text[5:MANN_BLOCK].strip(" "):
        raise FlashFileError("the header block holds more than blanks")
    return "".join(text[b:b + MANN_BLOCK].rstrip(" ") for b in range(MANN_BLOCK, len(text), MANN_BLOCK)), True


def mann_format(opts):
    """The format the options write: single quadrant, metric, angle step,
    implicit decimal point, mirror, the mirror's limit and the scale."""
    single = _flag(opts, "Mann1600", True)
    metric = _flag(opts, "Metric", False)
    preset = {(True, True): 100, (True, False): 4, (False, True): 75, (False, False): 3}[(single, metric)]
    return {"single": single, "metric": metric, "angle_step": _number(opts, "Astep", 1.0),
            "implicit": _flag(opts, "ImplicitDP", True), "mirror": _flag(opts, "MirrorX", False),
            "max_coordinate": _number(opts, "XmaxYmax", preset), "scale": _number(opts, "Scale", 1.0)}


def _single_value(text, metric):
    """A single-quadrant length in nm: micrometres, or tenths of a mil with
    the half tenth of a last digit 2 or 7."""
    n = int(text)
    if metric:
        return n * 1000.0
    half = 0.5 if abs(n) % 10 in (2, 7) else 0.0
    return (n + math.copysign(half, n)) * 2540.0


def _four_value(text, implicit):
    if "." in text:
        return float(text)
    if not implicit and text != "0":
        raise FlashFileError("number %r without a decimal point" % text)
    return float("0." + text)


def read_mann(path, fmt):
    """The flashes of a MANN file written with the format `fmt`
    (mann_format); the header must agree with it."""
    text, _ = _unblocked(_read(path))
    if fmt["single"]:
        m = _SINGLE_HEADER.match(text)
        if not m:
            raise FlashFileError("no single-quadrant header")
        metric, step = m.group(1) == "Metric", float(m.group(2))
        if step != fmt["angle_step"]:
            raise FlashFileError("angles in %g degrees, not %g" % (step, fmt["angle_step"]))
        record, per_degree = _SINGLE_RECORD, (1.0 if step == 1.0 else 10.0)
    else:
        m = _FOUR_HEADER.match(text)
        if not m:
            raise FlashFileError("no four-quadrant header")
        metric = m.group(1) == "M"
        if metric != m.group(2).startswith("Metric"):
            raise FlashFileError("T360%s with %s" % (m.group(1), m.group(2)))
        record, per_degree = _FOUR_RECORD, 1.0
    if metric != fmt["metric"]:
        raise FlashFileError("%s units, not %s" % ("metric" if metric else "English",
                                                   "metric" if fmt["metric"] else "English"))
    end = text.find("$", m.end())
    if end < 0:
        raise FlashFileError('no end "$"')
    if text[end + 1:] not in ("", "\n", "\r\n"):
        raise FlashFileError('%r after the end "$"' % text[end + 1:end + 21])
    body = text[m.end():end]
    count = None
    if not fmt["single"]:
        c = _FOUR_COUNT.search(body)
        if not c or c.end() != len(body):
            raise FlashFileError('no flash count before the end')
        count, body = int(c.group(1)), body[:c.start()]
    unit = 1e6 if metric else 25.4e6
    values = [None] * 5
    out = []
    for r in _records(body, record, lambda at: "after the header, character %d" % at):
        for k, g in enumerate(r.groups()):
            if g is None:
                continue
            if k == 4:
                values[k] = (int(g) if fmt["single"] else float(g)) / per_degree
            elif fmt["single"]:
                values[k] = _single_value(g, metric)
            else:
                values[k] = _four_value(g, fmt["implicit"]) * unit
        if None in values:
            raise FlashFileError("record %d: a flash before all five values were given" % len(out))
        if values[2] < 0 or values[3] < 0 or not 0 <= values[4] <= 90:
            raise FlashFileError("record %d: size %g x %g at %g degrees" % (len(out), *values[2:]))
        out.append(tuple(values))
    if count is not None and count != len(out):
        raise FlashFileError("%d records, the count says %d" % (len(out), count))
    a = np.array(out, dtype=float).reshape(-1, 5)
    if fmt["mirror"]:
        limit = fmt["max_coordinate"] * unit if fmt["single"] else 0.0
        a[:, 0] = limit - a[:, 0]
        a[:, 4] = -a[:, 4]
    a[:, :4] /= fmt["scale"]
    return a


# ---------------------------------------------------------------------------

def emk_unit(opts):
    """The unit of an EMK export's options, in micrometres."""
    unit = _number(opts, "Unit", 0.1)
    return unit * 25.4 if opts.get("Units", "um").lower() == "mils" else unit


def flashes(path, kind, opts):
    """Centre x, y, size w, h (nm) and turn (degrees) of every flash."""
    if kind == "emk":
        return read_emk(path, emk_unit(opts))
    if kind == "mann":
        return read_mann(path, mann_format(opts))
    raise ValueError(kind)


def corners(f):
    """The four corners of every flash: an array (n, 4, 2) in nm."""
    cx, cy, w, h, deg = (f[:, k:k + 1] for k in range(5))
    t = np.radians(deg)
    c, s = np.cos(t), np.sin(t)
    u = np.array([-0.5, 0.5, 0.5, -0.5]) * w
    v = np.array([-0.5, -0.5, 0.5, 0.5]) * h
    return np.stack([cx + c * u - s * v, cy + s * u + c * v], axis=2)


def area_um2(f):
    return float((f[:, 2] * f[:, 3]).sum()) * 1e-6


# One flash as gdspy writes a polygon of four corners: BOUNDARY, LAYER 0,
# DATATYPE 0, XY of five points (the first again), ENDEL.
_ELEMENT_HEAD = np.array([4, 0x0800, 6, 0x0D02, 0, 6, 0x0E02, 0, 44, 0x1003], dtype=">u2").tobytes()
_ELEMENT_TAIL = np.array([4, 0x1100], dtype=">u2").tobytes()
ELEMENT_BYTES = len(_ELEMENT_HEAD) + 40 + len(_ELEMENT_TAIL)


def boundaries(c, multiplier):
    """The flashes' corners (n, 4, 2) in user units as the GDS elements
    gdspy writes for them, all at once: its rounding to the grid, its bytes."""
    xy = np.empty((len(c), 5, 2), dtype=">i4")
    xy[:, :4] = np.round(c * multiplier)
    xy[:, 4] = xy[:, 0]
    out = np.empty((len(c), ELEMENT_BYTES), dtype=np.uint8)
    head, body = len(_ELEMENT_HEAD), len(_ELEMENT_HEAD) + 40
    out[:, :head] = np.frombuffer(_ELEMENT_HEAD, dtype=np.uint8)
    out[:, head:body] = xy.reshape(len(c), 10).view(np.uint8)
    out[:, body:] = np.frombuffer(_ELEMENT_TAIL, dtype=np.uint8)
    return out.tobytes()


def write_gds(f, path):
    """Every flash as a polygon of layer 0 in a cell "TOP" (user unit 1 um,
    as our GDS files: gdspy reads any file in the user unit it was written).
    gdspy writes the library around an empty cell; the flashes' elements,
    the bytes gdspy writes for them, go in before the cell's end."""
    import io
    import gdspy
    lib = gdspy.GdsLibrary(unit=1e-6, precision=GRID_NM * 1e-9)
    cell = gdspy.Cell("TOP", exclude_from_current=True)
    lib.add(cell)
    elements = b""
    if len(f):
        c = corners(f)
        # GDS holds 32-bit coordinates: beyond them the grid would wrap.
        if np.abs(c).max() >= 2 ** 31 * GRID_NM:
            raise FlashFileError("a flash beyond %g mm, out of reach of the grid" % (2 ** 31 * GRID_NM * 1e-6))
        elements = boundaries(c * 1e-3, lib.unit / lib.precision)
    buf = io.BytesIO()
    lib.write_gds(buf)
    data = buf.getvalue()
    ends = np.array([4, 0x0700, 4, 0x0400], dtype=">u2").tobytes()  # ENDSTR, ENDLIB
    assert data.endswith(ends)
    with open(path, "wb") as out:
        out.write(data[:-len(ends)] + elements + ends)


def main(argv):
    import argparse
    ap = argparse.ArgumentParser(description="The flashes of an EMK or MANN file, read apart from our readers.")
    ap.add_argument("file")
    ap.add_argument("kind", choices=("emk", "mann"))
    ap.add_argument("opts", nargs="*", help="the export's options, Key=Value")
    ap.add_argument("-o", help="write them to this GDS file")
    a = ap.parse_args(argv)
    f = flashes(a.file, a.kind, dict(o.split("=", 1) for o in a.opts))
    if a.o:
        write_gds(f, a.o)
    print("%d flashes, %.6f um2 summed" % (len(f), area_um2(f)))


if __name__ == "__main__":
    import sys
    try:
        main(sys.argv[1:])
    except FlashFileError as err:
        print("%s: %s" % (sys.argv[1], err), file=sys.stderr)
        sys.exit(2)
