#!/usr/bin/env bash
# Writes the link order of trellis-run (trellis-run.order beside this script):
# the functions and the data a run touches, each once, first what an empty
# script touches (start-up and exit), then what the benchmark programs of
# bench/lang add. The Release link puts these first in the program's code and
# data, so that the pages a run touches lie together. A stale list only costs
# memory, never correctness: whatever is missing keeps its usual place.
#
#   tests/trellis-run/order_sections.sh [BUILD_DIR]   (default build-rel)
#
# Functions come from callgrind, data from the memory trace of lackey (the
# benchmarks only for their first seconds: their loops touch little new data).
# Takes some minutes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-rel}
runner="$build/bin/trellis-run"
[ -x "$runner" ] || { echo "no $runner (build the target trellis-run)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "no valgrind (apt-get install valgrind)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/empty.spt"
scripts=("$work/empty.spt" "$root"/bench/lang/*.spt)

# called_functions SCRIPT: the names of the functions a run of SCRIPT executes.
called_functions() {
  HOME="$work" valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/cg.out" \
    "$runner" "$1" >/dev/null 2>&1
  sed -n 's/^c\?fn=([0-9]*) \(.*\)$/\1/p' "$work/cg.out"
}

# touched_lines SCRIPT: the 16-byte lines (hex, without the last digit) that a
# run of SCRIPT reads or writes, each once, in the order of first touch.
touched_lines() {
  HOME="$work" timeout 40 valgrind --tool=lackey --trace-mem=yes --log-fd=3 "$runner" "$1" 3>&1 \
    >/dev/null 2>&1 | awk '$1 == "L" || $1 == "S" || $1 == "M" {
      split($2, a, ","); line = substr(a[1], 1, length(a[1]) - 1)
      if (!(line in seen)) { seen[line] = 1; print line } }' || true
}

# data_symbols: the data symbols of the program (start and size in hex, name)
# that any line of standard input falls into, in the order of the lines.
data_symbols() {
  nm -S --defined-only "$runner" | awk '$3 ~ /^[dDrRbBV]$/ { print $1, $2, $4 }' | sort >"$work/data"
  python3 -c '
import bisect, sys
syms = [(int(a, 16), int(s, 16), n) for a, s, n in (l.split() for l in open(sys.argv[1]))]
starts = [s[0] for s in syms]
for line in sys.stdin:
    first = int(line, 16) * 16
    i = bisect.bisect_right(starts, first + 15) - 1
    while i >= 0 and syms[i][0] + max(syms[i][1], 1) > first:
        print(syms[i][2])
        i -= 1
' "$work/data"
}

for s in "${scripts[@]}"; do called_functions "$s"; done >"$work/called"
for s in "${scripts[@]}"; do touched_lines "$s"; done | data_symbols >>"$work/called"
# Keep the first appearance of each name that the program itself defines.
nm --defined-only "$runner" | awk '{ print $3 }' | sort -u >"$work/defined"
awk 'NR == FNR { defined[$1] = 1; next } ($1 in defined) && !seen[$1]++' \
  "$work/defined" "$work/called" >"$here/trellis-run.order"
echo "$(wc -l <"$here/trellis-run.order") functions and data in $here/trellis-run.order"
