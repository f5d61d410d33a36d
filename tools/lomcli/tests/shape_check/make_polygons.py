# klayout -b -r make_polygons.py -rd out=FILE.gds
# Polygons to grow and shrink, one top cell "TOP", at least 10 um apart
# (so that growing by 2 um merges none), every feature at least 3 um wide
# and no bend sharper than 90 degrees. Layer 1/0: rectilinear outlines;
# layer 3/7: outlines with 45 degree edges.
import pya

RECTILINEAR = [
    [(0, 0), (10, 0), (10, 4), (4, 4), (4, 12), (0, 12)],  # L
    [(0, 0), (14, 0), (14, 12), (10, 12), (10, 4), (4, 4), (4, 12), (0, 12)],  # U
    [(4, 0), (8, 0), (8, 4), (12, 4), (12, 8), (8, 8), (8, 12), (4, 12), (4, 8), (0, 8),
     (0, 4), (4, 4)],  # plus
    [(0, 0), (16, 0), (16, 10), (11, 10), (11, 5), (5, 5), (5, 10), (0, 10)],  # notch
    [(0, 0), (16, 0), (16, 16), (12, 16), (12, 12), (8, 12), (8, 8), (4, 8), (4, 4),
     (0, 4)],  # staircase
]
DIAGONAL = [
    [(4, 0), (10, 0), (14, 4), (14, 10), (10, 14), (4, 14), (0, 10), (0, 4)],  # octagon
    [(2, 0), (16, 0), (16, 7), (13, 10), (0, 10), (0, 2)],  # chamfered rectangle
    [(0, 0), (16, 0), (16, 4), (12, 8), (4, 8), (0, 4)],  # trapezoid on a rectangle
    [(7, 0), (14, 7), (7, 14), (0, 7)],  # square turned by 45 degrees
]
PITCH = 30  # um between the origins of neighbouring outlines

ly = pya.Layout()
ly.dbu = 0.001
top = ly.create_cell("TOP")
for row, (layer, outlines) in enumerate([((1, 0), RECTILINEAR), ((3, 7), DIAGONAL)]):
    shapes = top.shapes(ly.layer(*layer))
    for k, outline in enumerate(outlines):
        points = [pya.Point((x + k * PITCH) * 1000, (y + row * PITCH) * 1000) for x, y in outline]
        shapes.insert(pya.Polygon(points))
ly.write(out)
