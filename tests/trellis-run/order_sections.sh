#!/usr/bin/env bash
# Writes the link order of trellis-run's functions (trellis-run.order beside this
# script): first the functions an empty script runs (start-up and exit), then
# those the benchmark programs of bench/lang run, each once, as callgrind sees
# them. The Release link puts these first in the program's code, so that the
# pages a run touches lie together. A stale list only costs memory, never
# correctness: functions missing from it keep their usual place.
#
#   tests/trellis-run/order_functions.sh [BUILD_DIR]   (default build-rel)
#
# Takes some minutes: callgrind runs every benchmark program once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-rel}
runner="$build/bin/trellis-run"
[ -x "$runner" ] || { echo "no $runner (build the target trellis-run)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "no valgrind (apt-get install valgrind)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# called_functions SCRIPT: the mangled names of the functions a run of SCRIPT executes.
called_functions() {
  HOME="$work" valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/cg.out" \
    "$runner" "$1" >/dev/null 2>&1
  sed -n 's/^c\?fn=([0-9]*) \(.*\)$/\1/p' "$work/cg.out"
}

: >"$work/empty.spt"
{
  called_functions "$work/empty.spt"
  for s in "$root"/bench/lang/*.spt; do called_functions "$s"; done
} >"$work/called"
# Keep the first appearance of each name that the program itself defines.
nm --defined-only "$runner" | awk '$2 ~ /^[tTwW]$/ { print $3 }' | sort -u >"$work/defined"
awk 'NR == FNR { defined[$1] = 1; next } ($1 in defined) && !seen[$1]++' \
  "$work/defined" "$work/called" >"$here/trellis-run.order"
echo "$(wc -l <"$here/trellis-run.order") functions in $here/trellis-run.order"
