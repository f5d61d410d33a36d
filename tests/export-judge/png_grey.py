"""gerbv's PNG pictures read without a process of their own.

gerbv writes black on white as 8-bit RGB (chunks IHDR, bKGD, IDAT, IEND),
every pixel grey. ImageMagick's `convert PNG -colorspace gray -depth 8`
makes each grey (v, v, v) the level v (all 256 tried); reading the file
here gives the same levels without starting convert for every picture.
Any other file (another colour type or depth, interlaced, other chunks, a
pixel not grey, a damaged stream) gives None: convert reads it.

    levels(path) -> array (h, w) of uint8, or None.
"""
import struct
import zlib

import numpy as np

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHUNKS = {b"IHDR", b"bKGD", b"IDAT", b"IEND"}
MAX_PIXELS = 1 << 24


def levels(path):
    with open(path, "rb") as f:
        data = f.read()
    parsed = _chunks(data)
    if parsed is None:
        return None
    (w, h), stream = parsed
    try:
        raw = zlib.decompress(stream, bufsize=h * (1 + 3 * w))
    except zlib.error:
        return None
    if len(raw) != h * (1 + 3 * w):
        return None
    rows = np.frombuffer(raw, dtype=np.uint8).reshape(h, 1 + 3 * w)
    # A filter predicts each channel from the same channel only: where the
    # three channels of every filtered pixel are the same, the picture is
    # grey and one channel, undone alone, gives it.
    rgb = rows[:, 1:].reshape(h, w, 3)
    if not (np.array_equal(rgb[:, :, 0], rgb[:, :, 1]) and np.array_equal(rgb[:, :, 0], rgb[:, :, 2])):
        return None
    return _unfiltered(np.concatenate([rows[:, :1], rgb[:, :, 0]], axis=1), 1)


def _chunks(data):
    """The size and the joined image data of a PNG file as gerbv writes it."""
    if not data.startswith(SIGNATURE):
        return None
    at, size, stream, ended = len(SIGNATURE), None, [], False
    while at + 12 <= len(data) and not ended:
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind not in CHUNKS or len(body) != n:
            return None
        if kind == b"IHDR":
            w, h, depth, colour, compression, filtering, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, compression, filtering, interlace) != (8, 2, 0, 0, 0) or w * h > MAX_PIXELS:
                return None
            size = (w, h)
        elif kind == b"IDAT":
            stream.append(body)
        ended = kind == b"IEND"
        at += 12 + n
    if size is None or not ended or at != len(data):
        return None
    return size, b"".join(stream)


def _unfiltered(rows, bpp):
    """The bytes of the image, `bpp` a pixel, with each row's filter undone
    (None for an unknown filter)."""
    h, width = rows.shape[0], rows.shape[1] - 1
    out = np.empty((h, width), dtype=np.uint8)
    prev = np.zeros(width, dtype=np.uint8)
    for r in range(h):
        kind, line = rows[r, 0], rows[r, 1:]
        if kind == 0:
            cur = line
        elif kind == 1:
            cur = np.cumsum(line.reshape(-1, bpp), axis=0, dtype=np.uint8).ravel()
        elif kind == 2:
            cur = line + prev
        elif kind in (3, 4):
            cur = np.array(_row(line.tolist(), prev.tolist(), bpp, kind), dtype=np.uint8)
        else:
            return None
        out[r] = cur
        prev = out[r]
    return out


def _row(line, up, bpp, kind):
    """A row of the Average (3) or Paeth (4) filter, byte by byte: each
    byte is predicted from the one decoded left of it."""
    cur = [0] * len(line)
    for i, v in enumerate(line):
        a = cur[i - bpp] if i >= bpp else 0
        b = up[i]
        if kind == 3:
            cur[i] = (v + ((a + b) >> 1)) & 255
            continue
        c = up[i - bpp] if i >= bpp else 0
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        cur[i] = (v + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    return cur
