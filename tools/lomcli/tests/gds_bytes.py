"""The records of a GDS-II stream, for the tests that craft hostile files."""
import struct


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
