#!/usr/bin/env bash
# Runs every fuzz_<what> in BIN for SECONDS each, seeded from tests/fuzz/<what>/ when present.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
bin=$1 seconds=$2 status=0
shopt -s nullglob
for f in "$bin"/fuzz_*; do
  [ -x "$f" ] || continue
  what=${f##*/fuzz_}
  work=$(mktemp -d)
  seeds=()
  [ -d "$ROOT/tests/fuzz/$what" ] && seeds=("$ROOT/tests/fuzz/$what")
  echo "fuzzing $what for ${seconds}s"
  if ! (cd "$work" && "$f" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=0 "$work" "${seeds[@]}" >"$work/log" 2>&1); then
    echo "fuzz target $what failed:" >&2; tail -40 "$work/log" >&2; status=1
  fi
  rm -rf "$work"
done
exit $status
