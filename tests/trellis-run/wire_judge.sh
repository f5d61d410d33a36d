#!/bin/sh
# The wire outline judge: COUNT random wires of SEED (wire_cases.py) written by
# trellis-run --mask-gds and judged by klayout in batch mode (wire_judge.py)
# against the union of their bands and outer mitres, holes kept.
# Usage: wire_judge.sh RUNNER WORK SEED COUNT; prints "SKIPPED:" without klayout,
# exits 1 when a wire fails (each failing wire is printed with its points).
runner=$1
work=$2
seed=$3
count=$4
here=$(cd "$(dirname "$0")" && pwd)
command -v klayout >/dev/null 2>&1 || { echo "SKIPPED: no klayout"; exit 0; }
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
python3 "$here/wire_cases.py" "$seed" "$count" wires.tr wires.json || exit 1
"$runner" --mask-gds wires.gds wires.tr > run.out || { echo "trellis-run failed"; cat run.out; exit 1; }
klayout -b -r "$here/wire_judge.py" -rd gds=wires.gds -rd data=wires.json > judge.out 2>&1
cat judge.out
grep -q "^judged $count wires, 0 failed$" judge.out
