#!/usr/bin/env bash
# Runs each program NAME.spt of this folder beside NAME.lua (and NAME.py when
# present): the same algorithm in each language. The Python programs run
# inside a function, as Python is written (their variables are locals, as
# Lua's are). Checks that all print the same output and prints per case and
# language the best of three wall times, the peak resident memory and, with
# --instructions, the instruction count under callgrind; then our ratio to
# Lua of the count (or of the time), and to Python of the time.
#
#   bench/lang/compare_lua.sh [--instructions] [BUILD_DIR] [CASE...]
#
# BUILD_DIR holds bin/trellis-run (default build-rel, a Release build, else
# build); the cases default to every program. Python 3 is /usr/bin/python3;
# its column stays empty when it is missing. Printed, never asserted; the
# exit code is 1 only when a program fails or the outputs differ. Callgrind
# runs the programs some 50 times slower: the whole set takes minutes.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
instructions=0
if [ "${1:-}" = --instructions ]; then instructions=1; shift; fi
. "$root/bench/trellis_runner.sh"
runner=$(trellis_runner "$root" "${1:-}")
[ $# -gt 0 ] && shift
lua=$(command -v lua5.4 || true)
python=/usr/bin/python3
[ -x "$python" ] || python=""
[ -x "$runner" ] || { echo "no $runner (build the target trellis-run)" >&2; exit 1; }
[ -n "$lua" ] || { echo "no lua5.4 (apt-get install lua5.4)" >&2; exit 1; }
if [ $instructions = 1 ] && ! command -v valgrind >/dev/null; then
  echo "no valgrind (apt-get install valgrind)" >&2; exit 1
fi

cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  for f in "$here"/*.spt; do cases+=("$(basename "$f" .spt)"); done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# best_of_three OUT COMMAND...: the shortest wall time of three runs in
# seconds and the peak resident memory of the last in kB ("TIME KB"); the
# output of the last run goes to OUT. Fails when a run fails.
best_of_three() {
  local out=$1; shift
  local best="" t0 t1 t
  for _ in 1 2 3; do
    t0=$(date +%s.%N)
    /usr/bin/time -f %M -o "$work/rss" "$@" >"$out" 2>&1 || return 1
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  printf '%.3f %s' "$best" "$(tail -n 1 "$work/rss")"
}

# instruction_count COMMAND...: the instructions callgrind counts for the run.
instruction_count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

# measure LANG CASE COMMAND...: sets m_time, m_rss and m_ins; fails (with
# the output shown) when the program fails.
measure() {
  local lang=$1 c=$2; shift 2
  local r
  if ! r=$(best_of_three "$work/$c.$lang.out" "$@"); then
    echo "$c: $lang failed:"; cat "$work/$c.$lang.out"; return 1
  fi
  read -r m_time m_rss <<<"$r"
  m_ins=""
  [ $instructions = 1 ] && m_ins=$(instruction_count "$@")
  return 0
}

status=0
printf '%-8s | %-26s | %-26s | %-26s | %-16s | %s\n' case "trellis s / MB / instr" "lua s / MB / instr" \
  "python s / MB / instr" "ratio to lua" "ratio to python"
for c in "${cases[@]}"; do
  measure spt "$c" "$runner" "$here/$c.spt" || { status=1; continue; }
  s_time=$m_time s_rss=$m_rss s_ins=$m_ins
  measure lua "$c" "$lua" "$here/$c.lua" || { status=1; continue; }
  l_time=$m_time l_rss=$m_rss l_ins=$m_ins
  p_time="" p_rss="" p_ins=""
  if [ -n "$python" ] && [ -f "$here/$c.py" ]; then
    if measure py "$c" "$python" "$here/$c.py"; then
      p_time=$m_time p_rss=$m_rss p_ins=$m_ins
      if ! diff -B -q "$work/$c.spt.out" "$work/$c.py.out" >/dev/null; then
        echo "$c: python output differs:"; diff -B "$work/$c.spt.out" "$work/$c.py.out" | head -5; status=1
      fi
    else
      status=1
    fi
  fi
  # The run of a script ends its output with a line feed of its own.
  if ! diff -B -q "$work/$c.spt.out" "$work/$c.lua.out" >/dev/null; then
    echo "$c: outputs differ:"; diff -B "$work/$c.spt.out" "$work/$c.lua.out" | head -5; status=1
  fi
  cell() { [ -n "$1" ] && printf '%7ss %5dMB %12s' "$1" "$(($2 / 1024))" "$3"; }
  if [ -n "$s_ins" ] && [ -n "$l_ins" ]; then
    ratio=$(printf '%.1fx instr' "$(echo "$s_ins / $l_ins" | bc -l)")
  else
    ratio=$(printf '%.1fx time' "$(echo "$s_time / $l_time" | bc -l)")
  fi
  to_python=""
  [ -n "$p_time" ] && to_python=$(printf '%.2fx time' "$(echo "$s_time / $p_time" | bc -l)")
  printf '%-8s | %-26s | %-26s | %-26s | %-16s | %s\n' "$c" "$(cell "$s_time" "$s_rss" "$s_ins")" \
    "$(cell "$l_time" "$l_rss" "$l_ins")" "$(cell "$p_time" "$p_rss" "$p_ins")" "$ratio" "$to_python"
done
exit $status
