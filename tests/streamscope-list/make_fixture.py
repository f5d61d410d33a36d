# Writes a GDS-II library with gdspy (run with /usr/bin/python3, which has
# python3-gdspy): a reference, an array, a path, a text and boundaries on
# layers above 255 with data types above 0. Usage: make_fixture.py OUT.gds
import datetime
import struct
import sys

import gdspy

out = sys.argv[1]
lib = gdspy.GdsLibrary(name="MIXLIB", unit=1e-6, precision=1e-9)
sub = gdspy.Cell("SUB", exclude_from_current=True)
sub.add(gdspy.Rectangle((0, 0), (2, 1), layer=300, datatype=7))
top = gdspy.Cell("TOP", exclude_from_current=True)
top.add(gdspy.CellReference(sub, (10, 5), rotation=90, magnification=2, x_reflection=True))
top.add(gdspy.CellArray(sub, 3, 2, (5, 4), origin=(-20, -10)))
top.add(gdspy.FlexPath([(0, 0), (10, 0), (10, 10)], 0.5, layer=400, datatype=3,
                       gdsii_path=True, ends="extended"))
top.add(gdspy.Label("hello", (1, 2), layer=260, texttype=5))
top.add(gdspy.Polygon([(0, 0), (3, 0), (3, 3), (1, 4)], layer=1000, datatype=12))
top.add(gdspy.Rectangle((5, 5), (6, 6), layer=1, datatype=0))
lib.add(sub)
lib.add(top)
# A fixed time stamp keeps the file the same from run to run. gdspy stamps
# only BGNLIB with it and BGNSTR with the present time: those are set here.
stamp = datetime.datetime(2020, 5, 17, 8, 30, 45)
lib.write_gds(out, timestamp=stamp)
data = bytearray(open(out, "rb").read())
fields = (stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second) * 2
at = 0
while at + 4 <= len(data):
    length = struct.unpack(">H", data[at:at + 2])[0]
    if data[at + 2:at + 4] == b"\x05\x02" and length == 28:
        data[at + 4:at + 28] = struct.pack(">12H", *fields)
    if length < 4:
        break
    at += length
open(out, "wb").write(data)
