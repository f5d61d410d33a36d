#!/bin/bash
# The general shapes of bench_export (polygons of 5 to 12 points, wires with
# slanted segments, references turned by any angle) through the EMK, MANN
# and Gerber exports on one core, beside klayout's trapezoid decomposition of
# the same layer:
#   compare_general.sh BIN_DIR [GENERAL] [CORE]
# BIN_DIR holds bench_export; GENERAL is the number of flattened objects
# (default 400000); CORE the processor both programs run on (default 0).
# The exports take as many threads as the processors their process may run
# on (JobPool follows the affinity; no variable or option limits it), so both
# run under `taskset -c CORE`. bench_export writes the layer to a GDS-II file
# (its own writer) and times each export (the best of two runs); klayout
# reads that file, flattens the layer and decomposes its polygons into
# trapezoids (klayout_trapezoids.py: no merge, timed inside klayout, the best
# of three). Printed: seconds of each export, klayout's seconds, their ratio
# and the file's size.
set -u
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
general=${2:-400000}
core=${3:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" QT_QPA_PLATFORM=offscreen

taskset -c "$core" "$bin/bench_export" "$work" 0 0 keep "$general" > "$work/ours.log" 2> /dev/null
kl=$(taskset -c "$core" klayout -b -r "$here/klayout_trapezoids.py" -rd input="$work/bench_general.gds" 2> /dev/null |
  awk '/^klayout/ { printf "%.3f %d\n", $2 / 1000, $3 }')
set -- $kl
kls=${1:-0} pieces=${2:-0}

echo "$general general shapes on core $core: klayout ${kls} s for $pieces trapezoids"
printf "%-20s %9s %11s %9s %9s\n" export "ours s" "klayout s" "x klayout" "MB"
# bench_export's rows: "  NAME   SECONDS s  RATIO x the read  MB MB".
awk -v kl="$kls" '
  /read of the layer/ { printf "%-20s %9.3f %11s %9s %9s\n", "read (GDS-II)", $(NF - 1), "", "", "" }
  / s .*x the read/ {
    name = $1; for (k = 2; $(k + 1) != "s"; ++k) name = name " " $k
    s = $k; mb = $(NF - 1)
    printf "%-20s %9.3f %11.3f %9s %9.1f\n", name, s, kl, (kl > 0 ? sprintf("%.2f", s / kl) : "-"), mb
  }' "$work/ours.log"
