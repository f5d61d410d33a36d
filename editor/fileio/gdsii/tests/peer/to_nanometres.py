# Rewrites a GDS-II file in a 1 nm database unit (klayout -b -r to_nanometres.py
# -rd infile=IN -rd outfile=OUT). Coordinates are multiplied exactly; round
# path ends are then made into polygons at the same resolution on both sides
# of a comparison with a file written in 1 nm.
import pya

ly = pya.Layout()
ly.read(infile)
factor = ly.dbu / 0.001
ly.transform(pya.ICplxTrans(factor))
ly.dbu = 0.001
ly.write(outfile)
