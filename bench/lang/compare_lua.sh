#!/usr/bin/env bash
# Runs each pair NAME.spt / NAME.lua of this folder (the same algorithm in
# both languages), checks that both print the same checksum output and prints
# per case the best of three wall times of each and their ratio.
#
#   bench/lang/compare_lua.sh [BUILD_DIR] [CASE...]
#
# BUILD_DIR holds bin/trellis-run (default build-rel, a Release build, else
# build); the cases default to every pair. Printed, never asserted; the exit
# code is 1 only when a program fails or the outputs differ.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-}
[ $# -gt 0 ] && shift
if [ -z "$build" ]; then
  build="$root/build-rel"
  [ -x "$build/bin/trellis-run" ] || build="$root/build"
fi
runner="$build/bin/trellis-run"
lua=$(command -v lua5.4 || true)
[ -x "$runner" ] || { echo "no $runner (build the target trellis-run)" >&2; exit 1; }
[ -n "$lua" ] || { echo "no lua5.4 (apt-get install lua5.4)" >&2; exit 1; }

cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  for f in "$here"/*.spt; do cases+=("$(basename "$f" .spt)"); done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# best_of_three OUT COMMAND...: the shortest wall time of three runs in
# seconds; the output of the last run goes to OUT. Fails when a run fails.
best_of_three() {
  local out=$1; shift
  local best="" t0 t1 t
  for _ in 1 2 3; do
    t0=$(date +%s.%N)
    "$@" >"$out" 2>&1 || return 1
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  printf '%.3f' "$best"
}

status=0
printf '%-10s %10s %10s %8s\n' case trellis lua ratio
for c in "${cases[@]}"; do
  if ! t_spt=$(best_of_three "$work/$c.spt.out" "$runner" "$here/$c.spt"); then
    echo "$c: trellis-run failed:"; cat "$work/$c.spt.out"; status=1; continue
  fi
  if ! t_lua=$(best_of_three "$work/$c.lua.out" "$lua" "$here/$c.lua"); then
    echo "$c: lua5.4 failed:"; cat "$work/$c.lua.out"; status=1; continue
  fi
  # The run of a script ends its output with a line feed of its own.
  if ! diff -B -q "$work/$c.spt.out" "$work/$c.lua.out" >/dev/null; then
    echo "$c: outputs differ:"; diff -B "$work/$c.spt.out" "$work/$c.lua.out" | head -5; status=1
  fi
  printf '%-10s %9ss %9ss %7.1fx\n' "$c" "$t_spt" "$t_lua" "$(echo "$t_spt / $t_lua" | bc -l)"
done
exit $status
