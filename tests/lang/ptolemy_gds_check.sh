#!/bin/sh
# An imported Ptolemy II model (a local class, a nested composite, ports named
# "input" and "output", parameters named "max", "minimum" and "this") drawn
# into GDS-II: klayout reads the file and finds the three straights' area,
# 2 x 40 + 0.5 x 7 + 3 x 12 = 119.5 um2.
# Usage: ptolemy_gds_check.sh TRELLIS_RUN SOURCE_DIR WORK_FOLDER
runner=$1
source=$2
work=$3
if ! command -v klayout >/dev/null 2>&1; then
  echo "SKIPPED: klayout is not installed"
  exit 0
fi
if ! /usr/bin/python3 -c 'import gdspy' >/dev/null 2>&1; then
  echo "SKIPPED: gdspy is not installed"
  exit 0
fi
rm -rf "$work" && mkdir -p "$work" || exit 1
cp "$source/ptolemy_classes.tr" "$source/ptolemy_classes.files/model.xml" "$work/" || exit 1
(cd "$work" && "$runner" --mask-gds model.gds ptolemy_classes.tr >run.out 2>run.err) || {
  cat "$work/run.err"
  exit 1
}
cat > "$work/area.py" <<'PY'
import pya
layout = pya.Layout()
layout.read(path)
region = pya.Region()
for top in layout.top_cells():
    for index in layout.layer_indexes():
        region += pya.Region(top.begin_shapes_rec(index))
print("%.3f" % (region.merged().area() * layout.dbu * layout.dbu))
PY
area=$(klayout -b -rd path="$work/model.gds" -r "$work/area.py" 2>&1 | tail -n 1)
if [ "$area" != "119.500" ]; then
  echo "klayout reads an area of '$area' um2, not 119.500"
  exit 1
fi
echo "klayout: 119.500 um2"
