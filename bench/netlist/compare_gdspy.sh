#!/usr/bin/env bash
# A waveguide meander written to GDS-II by a script and by gdspy: rows of ten
# straights of 4 um, each row ended by a U-turn (a polar bend of radius 5 um
# through 180 degrees, turning left and right by turns), all 1 um wide. The
# script places every piece with an element statement in a loop and
# trellis-run --mask-gds writes the mask; the Python program builds the same
# path with gdspy (/usr/bin/python3) at the same sampling (50 points on
# each edge of a bend) and writes it. Prints per size the wall time and the
# peak resident memory of both, their ratios (ours over gdspy's), and
# klayout's area of both files and of their XOR.
#
#   bench/netlist/compare_gdspy.sh [BUILD_DIR] [STRAIGHTS...]
#
# BUILD_DIR holds bin/trellis-run (default build-rel, a Release build, else
# build); the sizes default to 10,000, 100,000 and 1,000,000 straights
# (a tenth as many bends). Printed, never asserted; exit code 1 when a run
# fails or a peer is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/bench/trellis_runner.sh"
runner=$(trellis_runner "$root" "${1:-}")
[ $# -gt 0 ] && shift
python=/usr/bin/python3
[ -x "$runner" ] || { echo "no $runner (build the target trellis-run)" >&2; exit 1; }
"$python" -c "import gdspy" 2>/dev/null || { echo "no gdspy for $python (apt-get install python3-gdspy)" >&2; exit 1; }
command -v klayout >/dev/null || { echo "no klayout" >&2; exit 1; }
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The script: straights i = 0 .. n-1, a bend after every tenth.
script() {
  cat <<TR
int i;
for (i = 0; i < $1; i++) {
  if (i == 0) ml::Straight(cin -> [0, 0] : wfix(1), 4);
  else ml::Straight(last : wfix(1), 4);
  if (mod(i, 10) == 9) ml::BendPolar(last : wfix(1), 5, mod(i / 10, 2) == 0 ? 180 : -180);
}
TR
}

# The same path in gdspy: a segment per straight, a turn per bend.
gdspy_program() {
  cat <<PY
import gdspy
library = gdspy.GdsLibrary(unit=1e-6, precision=1e-9)
cell = gdspy.Cell("TOP", exclude_from_current=True)
library.add(cell)
path = gdspy.Path(1, (0, 0))
for i in range($1):
    path.segment(4)
    if i % 10 == 9:
        path.turn(5, "ll" if (i // 10) % 2 == 0 else "rr", number_of_points=100, max_points=0)
cell.add(path)
library.write_gds("$2")
PY
}

# The area of layer 0 in both files (the pieces touch without overlapping,
# so the sum of their areas is the merged area) and, up to 200,000 straights, the area
# of their XOR (merging a million pieces into one outline takes klayout
# longer than both runs together; "-" then), in um^2.
areas_program() {
  cat <<PY
import pya
layouts = []
def region(path):
    layout = pya.Layout()
    layout.read(path)
    layouts.append(layout)  # the region reads its shapes from the layout
    return pya.Region(layout.top_cell().begin_shapes_rec(layout.layer(0, 0))), layout.dbu
ours, dbu = region("$1")
theirs, _ = region("$2")
def total(region):
    return sum(polygon.area() for polygon in region.each()) * dbu * dbu
xor = "-"
if $3 <= 200000:
    xor = "%.6f" % ((ours ^ theirs).area() * dbu * dbu)
print("%.3f %.3f %s" % (total(ours), total(theirs), xor))
PY
}

# timed OUT COMMAND...: "SECONDS KB" of the run; its output goes to OUT.
timed() {
  local out=$1; shift
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$out" 2>&1 || return 1
  tail -n 1 "$work/time"
}

echo "trellis-run: $runner; gdspy: $("$python" -c 'import gdspy; print(gdspy.__version__)') on $python"
printf '%-18s | %-18s | %-18s | %-13s | %s\n' "straights + bends" "ours s / MB" "gdspy s / MB" "time / memory" \
  "klayout area ours / gdspy / xor um^2"
status=0
for n in "${sizes[@]}"; do
  script "$n" >"$work/meander.tr"
  gdspy_program "$n" "$work/gdspy.gds" >"$work/meander.py"
  if ! ours=$(timed "$work/ours.out" "$runner" --mask-gds "$work/ours.gds" "$work/meander.tr"); then
    echo "$n: trellis-run failed:"; head -5 "$work/ours.out"; status=1; continue
  fi
  if ! theirs=$(timed "$work/gdspy.out" "$python" "$work/meander.py"); then
    echo "$n: gdspy failed:"; tail -5 "$work/gdspy.out"; status=1; continue
  fi
  areas_program "$work/ours.gds" "$work/gdspy.gds" "$n" >"$work/areas.py"
  areas=$(klayout -b -r "$work/areas.py" 2>&1 | tail -n 1)
  read -r o_s o_kb <<<"$ours"
  read -r g_s g_kb <<<"$theirs"
  printf '%-18s | %7ss %7dMB | %7ss %7dMB | %5.2fx %5.2fx | %s\n' "$n + $((n / 10))" "$o_s" "$((o_kb / 1024))" \
    "$g_s" "$((g_kb / 1024))" "$(echo "$o_s / $g_s" | bc -l)" "$(echo "$o_kb / $g_kb" | bc -l)" "$areas"
done
exit $status
