#!/bin/sh
# trellis-run --mask-gds: a chain of straights (one of them offset) written
# into GDS-II by the mask's writer, read back by klayout in batch mode: the
# merged area on layer 0 must be the chain's 330 um^2. Cross-check: a chain
# of straights and polar bends written by --mask-gds and, from the outline
# dump of --mask, by scripts/mask_dump_gds.py (gdspy); the two files must XOR
# to nothing and hold the same area.
# Usage: mask_gds_check.sh RUNNER WORK SCRIPT DUMP_TO_GDS; prints "SKIPPED:" without a peer.
runner=$1
work=$2
script=$3
dump_to_gds=$4
/usr/bin/python3 -c "import gdspy" 2>/dev/null || { echo "SKIPPED: no gdspy"; exit 0; }
command -v klayout >/dev/null 2>&1 || { echo "SKIPPED: no klayout"; exit 0; }
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
cp "$script" chain.tr || exit 1
"$runner" --mask-gds chain.gds chain.tr > chain.out || { echo "trellis-run failed"; cat chain.out; exit 1; }
ls | grep -v -x -e chain.tr -e chain.gds -e chain.out && { echo "files were left behind"; exit 1; }
cat > area.py <<'PY'
import pya
layout = pya.Layout()
layout.read("chain.gds")
region = pya.Region(layout.top_cell().begin_shapes_rec(layout.layer(0, 0)))
print("%.6f" % (region.merged().area() * layout.dbu * layout.dbu))
PY
area=$(klayout -b -r area.py 2>&1 | tail -n 1)
[ "$area" = "330.000000" ] || { echo "area $area, expected 330.000000"; exit 1; }
echo "area $area"

# Bends turning both ways between offset straights of another width.
cat > mix.tr <<'TR'
int i; double sweep;
ml::Straight(cin -> [3, -2, 15] : wfix(2), 40);
for (i = 0; i < 12; i++) {
  sweep = 35;
  if (mod(i, 2) == 1) sweep = -50;
  ml::BendPolar(last : wfix(2), 60, sweep);
  ml::StraightOffset(last : wfix(1.5), 25, 0.5);
}
TR
"$runner" --mask-gds ours.gds mix.tr > mix.out || { echo "trellis-run --mask-gds failed"; cat mix.out; exit 1; }
"$runner" --mask mix.tr > mix.dump || { echo "trellis-run --mask failed"; cat mix.dump; exit 1; }
/usr/bin/python3 "$dump_to_gds" mix.dump gdspy.gds || { echo "mask_dump_gds.py failed"; exit 1; }
cat > xor.py <<'PY'
import pya
def regions(path):
    layout = pya.Layout()
    layout.read(path)
    found = {}
    for index in layout.layer_indexes():
        info = layout.get_info(index)
        found[(info.layer, info.datatype)] = pya.Region(layout.top_cell().begin_shapes_rec(index)).merged()
    return found, layout.dbu
ours, dbu = regions("ours.gds")
theirs, _ = regions("gdspy.gds")
same = sorted(ours) == sorted(theirs) and len(ours) > 0
for key in sorted(ours):
    other = theirs.get(key, pya.Region())
    xor = (ours[key] ^ other).area()
    a, b = ours[key].area() * dbu * dbu, other.area() * dbu * dbu
    same = same and xor == 0 and "%.6f" % a == "%.6f" % b
    print("layer %d/%d area %.6f against %.6f, xor %d" % (key[0], key[1], a, b, xor))
print("same" if same else "different")
PY
klayout -b -r xor.py > xor.out 2>&1
cat xor.out
[ "$(tail -n 1 xor.out)" = same ] || { echo "the files differ"; exit 1; }
