#!/usr/bin/env bash
# fuzz.sh BIN [SECONDS]: runs every fuzz_<what> in BIN for SECONDS each, seeded from
# tests/fuzz/<what>/ when present (with the dictionary tests/fuzz/<what>.dict when there is
# one), as many at once as there are cores. Without SECONDS (or FUZZ_SECONDS) the targets
# share FUZZ_BUDGET seconds of wall time (300 by default), at least 10 seconds each.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
bin=$1 seconds=${2:-${FUZZ_SECONDS:-}} jobs=${JOBS:-$(nproc)}
results=$(mktemp -d)
# Leaks the checker cannot see through (fontconfig's caches) are listed in lsan.supp.
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

fuzz_one() {
  local f=$1 what=${1##*/fuzz_} work seeds=()
  work=$(mktemp -d)
  mkdir "$work/corpus"
  [ -d "$ROOT/tests/fuzz/$what" ] && seeds=("$ROOT/tests/fuzz/$what")
  [ -f "$ROOT/tests/fuzz/$what.dict" ] && seeds=("-dict=$ROOT/tests/fuzz/$what.dict" "${seeds[@]}")
  echo "fuzzing $what for ${seconds}s"
  # The log stays outside the corpus folder, which libFuzzer reads back as inputs.
  # Under the sanitizers a bounded input can take several seconds (the
  # fracture's work budget) or more (a script curve sampled to its limit of
  # 2^18 points: 15 s here); a real hang still trips the timeout.
  # Whatever a target writes goes to its work folder (TMPDIR too), which goes after it.
  if (cd "$work" && TMPDIR="$work" "$f" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=60 \
        -print_final_stats=0 "$work/corpus" "${seeds[@]}" >"$work/log" 2>&1); then
    touch "$results/$what.ok"
  else
    { echo "fuzz target $what failed:"; tail -40 "$work/log"; } >&2
    # Keep the failing input to reproduce it with "$f" FILE.
    mkdir -p "$bin/../fuzz-failures" && cp "$work"/{crash,timeout,leak,oom,slow-unit}-* "$bin/../fuzz-failures/" 2>/dev/null
    echo "failing inputs: $(cd "$bin/.." && pwd)/fuzz-failures" >&2
  fi
  rm -rf "$work"
}

# Undefined behaviour must end a fuzz run, not scroll by in its log.
if [ -x "$bin/ub_is_fatal" ] && "$bin/ub_is_fatal" >/dev/null 2>&1; then
  echo "the fuzz build lets undefined behaviour pass (ub_is_fatal ended normally)" >&2
  exit 1
fi

shopt -s nullglob
targets=()
for f in "$bin"/fuzz_*; do [ -x "$f" ] && targets+=("$f"); done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $bin" >&2
  exit 1
fi
if [ -z "$seconds" ]; then
  seconds=$(( ${FUZZ_BUDGET:-300} * jobs / ${#targets[@]} ))
  [ "$seconds" -ge 10 ] || seconds=10
fi
echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at once"
for f in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  fuzz_one "$f" &
done
wait
ok=$(find "$results" -name '*.ok' | wc -l)
rm -rf "$results"
[ "$ok" -eq "${#targets[@]}" ]
