# klayout batch script: for every case of the input file, the exclusive or of
# a polygon and the union of its pieces, as "name area" lines (area in square
# database units of 1 nm). Run as: klayout -b -r cut_union_check.py -rd input=FILE
#
# Input lines: "case NAME", "P x0 y0 x1 y1 ..." (the polygon, micrometres),
# "Q x0 y0 ..." (one piece), any number of pieces per case.
import pya


def polygon_of(values):
    numbers = [float(v) for v in values]
    points = [pya.Point(round(numbers[i] * 1000), round(numbers[i + 1] * 1000)) for i in range(0, len(numbers), 2)]
    return pya.Polygon(points, True)


def report(name, whole, pieces):
    if name is not None:
        print("%s %d" % (name, (whole ^ pieces).area()))


name, whole, pieces = None, pya.Region(), pya.Region()
with open(input, "r") as cases:  # noqa: F821 (input is given by -rd)
    for line in cases:
        fields = line.split()
        if not fields:
            continue
        if fields[0] == "case":
            report(name, whole, pieces)
            name, whole, pieces = fields[1], pya.Region(), pya.Region()
        elif fields[0] == "P":
            whole.insert(polygon_of(fields[1:]))
        elif fields[0] == "Q":
            pieces.insert(polygon_of(fields[1:]))
report(name, whole, pieces)
