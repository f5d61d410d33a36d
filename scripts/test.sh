#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the main build, a sanitizer build of the Qt-free code, a ThreadSanitizer build
# of the threading tests, and the fuzz targets for a bounded time.
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_packages

# Number text must not depend on the user's locale: give the tests one with a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || echo "note: could not generate de_DE.UTF-8" >&2
fi

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
status=0 passed=0 failed=0
logs=$(mktemp -d)

# run_ctest NAME DIR [ctest options]: runs ctest in DIR and adds its counts to the totals.
run_ctest() {
  local name=$1 dir=$2; shift 2
  local rc=0 line
  (cd "$dir" && ctest -j "$JOBS" --output-on-failure "$@") >"$logs/$name.log" 2>&1 || rc=$?
  cat "$logs/$name.log"
  [ "$rc" -eq 0 ] || status=1
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of' "$logs/$name.log" | tail -1 || true)
  if [ -n "$line" ]; then
    local f t
    f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    t=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + t - f)); failed=$((failed + f))
  fi
}

echo "== main build"
build_tree "$ROOT/build"
run_ctest main "$ROOT/build"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build (Qt-free code)"
build_tree "$ROOT/build-asan" -DLOM_SANITIZE=address,undefined -DLOM_WITH_GUI=OFF -DLOM_WITH_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 run_ctest asan "$ROOT/build-asan" -LE nosan

echo "== ThreadSanitizer build (threading tests)"
build_tree "$ROOT/build-tsan" -DLOM_SANITIZE=thread -DLOM_WITH_GUI=OFF -DLOM_WITH_BENCH=OFF -- tsan_tests
run_ctest tsan "$ROOT/build-tsan" -L tsan

echo "== fuzz targets"
CC=clang CXX=clang++ build_tree "$ROOT/build-fuzz" -DLOM_FUZZ=ON -DLOM_WITH_GUI=OFF -DLOM_WITH_BENCH=OFF -- fuzzers
"$ROOT/scripts/fuzz.sh" "$ROOT/build-fuzz/bin" "${FUZZ_SECONDS:-30}" || status=1

[ $status -eq 0 ] || echo "Some test stage failed." >&2
echo "Tests: $passed passed, $failed failed"
exit $status
