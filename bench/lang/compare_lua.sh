#!/usr/bin/env bash
# Runs each program NAME.spt of this folder beside NAME.lua (and NAME.py when
# present): the same algorithm in each language. The Python programs run
# inside a function, as Python is written (their variables are locals, as
# Lua's are). Checks that all print the same output and prints per case and
# language the median wall time, the peak resident memory and, with
# --instructions, the instruction count under callgrind and the instructions
# per cycle of the timed runs; then our ratios to Lua (instructions and time)
# and to Python (time).
#
#   bench/lang/compare_lua.sh [--instructions] [--rounds N] [--core C] [BUILD_DIR] [CASE...]
#
# The wall times are paired: each of N rounds (default 5) runs ours, Lua's
# and Python's program one after the other, so that a busy machine slows the
# three alike; a time is the median over the rounds, a ratio the median of
# the rounds' own ratios. --core C runs every program on core C (taskset).
# The cycles are the time-stamp counter's ticks while the program ran (perf's
# msr/tsc event, the reference clock); the instructions per cycle divide
# callgrind's count by the median of those ticks, and stay empty where perf
# cannot count them.
#
# BUILD_DIR holds bin/trellis-run (default build-rel, a Release build, else
# build); the cases default to every program. Python 3 is /usr/bin/python3;
# its column stays empty when it is missing. Printed, never asserted; the
# exit code is 1 only when a program fails or the outputs differ. Callgrind
# runs the programs some 50 times slower: the whole set takes minutes.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
instructions=0 rounds=5 core=""
while [ $# -gt 0 ]; do
  case $1 in
    --instructions) instructions=1; shift ;;
    --rounds) rounds=$2; shift 2 ;;
    --core) core=$2; shift 2 ;;
    *) break ;;
  esac
done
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
pin=()
[ -n "$core" ] && pin=(taskset -c "$core")
ticks=0
perf stat -x, -e duration_time,msr/tsc/ -o /dev/null true 2>/dev/null && ticks=1

cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  for f in "$here"/*.spt; do cases+=("$(basename "$f" .spt)"); done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# timed_run KEY COMMAND...: one run; appends "SECONDS TICKS" to KEY.times
# (TICKS 0 without perf), the peak resident memory in kB to KEY.rss, and
# leaves the output in KEY.out. Fails when the run fails. With perf, the
# time is perf's own of the program (its start-up not counted).
timed_run() {
  local key=$1; shift
  local t0 t1 t n=0 counting=()
  [ $ticks = 1 ] && counting=(perf stat -x, -e duration_time,msr/tsc/ -o "$key.perf" --)
  t0=$(date +%s.%N)
  "${pin[@]}" "${counting[@]}" /usr/bin/time -f %M -o "$key.rss" "$@" >"$key.out" 2>&1 || return 1
  t1=$(date +%s.%N)
  t=$(echo "$t1 - $t0" | bc -l)
  if [ $ticks = 1 ]; then
    n=$(awk -F, '/msr\/tsc/ { print $1 + 0 }' "$key.perf")
    t=$(awk -F, '/duration_time/ { printf "%.6f", $1 / 1e9 }' "$key.perf")
  fi
  echo "$t ${n:-0}" >>"$key.times"
}

# median: the median of the numbers on standard input, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# column N FILE: field N of every line of FILE.
column() { awk -v n="$1" '{ print $n }' "$2"; }

# paired_ratio A B: the median over the rounds of A's time over B's.
paired_ratio() {
  paste -d' ' "$1.times" "$2.times" | awk '{ print $1 / $3 }' | median
}

# instruction_count COMMAND...: the instructions callgrind counts for the run.
instruction_count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

# cell KEY INSTRUCTIONS: "median s, MB, instructions, IPC" of one language.
cell() {
  local key=$1 ins=$2 time tick ipc=""
  [ -f "$key.times" ] || return 0
  time=$(column 1 "$key.times" | median)
  tick=$(column 2 "$key.times" | median)
  if [ -n "$ins" ] && [ "$(echo "$tick > 0" | bc -l)" = 1 ]; then ipc=$(printf '%.2f' "$(echo "$ins / $tick" | bc -l)"); fi
  printf '%6.3fs %4dMB %11s %4s' "$time" "$(($(tail -n 1 "$key.rss") / 1024))" "$ins" "$ipc"
}

status=0
printf '%-8s | %-32s | %-32s | %-32s | %-18s | %s\n' case "trellis s / MB / instr / IPC" "lua s / MB / instr / IPC" \
  "python s / MB / instr / IPC" "to lua: instr time" "to python: time"
for c in "${cases[@]}"; do
  langs=(spt lua)
  [ -n "$python" ] && [ -f "$here/$c.py" ] && langs+=(py)
  failed=0
  for ((r = 0; r < rounds && !failed; r++)); do
    for lang in "${langs[@]}"; do
      case $lang in
        spt) cmd=("$runner" "$here/$c.spt") ;;
        lua) cmd=("$lua" "$here/$c.lua") ;;
        py) cmd=("$python" "$here/$c.py") ;;
      esac
      if ! timed_run "$work/$c.$lang" "${cmd[@]}"; then
        echo "$c: $lang failed:"; cat "$work/$c.$lang.out"; failed=1; status=1; break
      fi
    done
  done
  [ $failed = 1 ] && continue
  # The run of a script ends its output with a line feed of its own.
  for lang in lua py; do
    [ -f "$work/$c.$lang.out" ] || continue
    if ! diff -B -q "$work/$c.spt.out" "$work/$c.$lang.out" >/dev/null; then
      echo "$c: $lang output differs:"; diff -B "$work/$c.spt.out" "$work/$c.$lang.out" | head -5; status=1
    fi
  done
  s_ins="" l_ins="" p_ins=""
  if [ $instructions = 1 ]; then
    s_ins=$(instruction_count "$runner" "$here/$c.spt")
    l_ins=$(instruction_count "$lua" "$here/$c.lua")
    [ -f "$work/$c.py.times" ] && p_ins=$(instruction_count "$python" "$here/$c.py")
  fi
  to_lua=$(printf '%9s %5.2fx' "" "$(paired_ratio "$work/$c.spt" "$work/$c.lua")")
  [ -n "$s_ins" ] && [ -n "$l_ins" ] && to_lua=$(printf '%8.2fx %5.2fx' "$(echo "$s_ins / $l_ins" | bc -l)" \
    "$(paired_ratio "$work/$c.spt" "$work/$c.lua")")
  to_python=""
  [ -f "$work/$c.py.times" ] && to_python=$(printf '%5.2fx' "$(paired_ratio "$work/$c.spt" "$work/$c.py")")
  printf '%-8s | %-32s | %-32s | %-32s | %-18s | %s\n' "$c" "$(cell "$work/$c.spt" "$s_ins")" \
    "$(cell "$work/$c.lua" "$l_ins")" "$(cell "$work/$c.py" "$p_ins")" "$to_lua" "$to_python"
done
exit $status
