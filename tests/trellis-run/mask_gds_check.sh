#!/bin/sh
# trellis-run --mask-gds: a chain of straights (one of them offset) written
# through the outline dump and gdspy into GDS-II, read back by klayout in
# batch mode: the merged area on layer 0 must be the chain's 330 um^2.
# Usage: mask_gds_check.sh RUNNER WORK SCRIPT; prints "SKIPPED:" without a peer.
runner=$1
work=$2
script=$3
/usr/bin/python3 -c "import gdspy" 2>/dev/null || { echo "SKIPPED: no gdspy"; exit 0; }
command -v klayout >/dev/null 2>&1 || { echo "SKIPPED: no klayout"; exit 0; }
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
cp "$script" chain.tr || exit 1
"$runner" --mask-gds chain.gds chain.tr > chain.out || { echo "trellis-run failed"; cat chain.out; exit 1; }
[ ! -e chain.gds.dump ] || { echo "the dump file was left behind"; exit 1; }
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
