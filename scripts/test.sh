#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test once: the main build
# (the programs, the windows, the cross-checks against other programs), one clang build of
# the Qt-free code under AddressSanitizer and UndefinedBehaviorSanitizer that runs every
# headless test and then the fuzz targets for a bounded time, and a ThreadSanitizer build of
# the threading tests. Compiler warnings are errors here (LOM_WERROR). Three builds, so that
# a fresh two-core machine without a compiler cache finishes within CI's time.
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_packages

# Number text must not depend on the user's locale: give the tests one with a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || echo "note: could not generate de_DE.UTF-8" >&2
fi

logs=$(mktemp -d)
cleanup=("$logs")
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  cleanup+=("$XDG_RUNTIME_DIR")
fi
export XDG_RUNTIME_DIR
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "${cleanup[@]}"' EXIT
status=0 passed=0 failed=0

# prune DIR: with LOM_PRUNE_BUILDS=1 (CI sets it) a build tree is removed once its stage has
# run, so that the three trees never need the disk at once.
prune() {
  [ "${LOM_PRUNE_BUILDS:-0}" = 1 ] || return 0
  rm -rf "$1"
}

# run_ctest NAME DIR [ctest options]: runs ctest in DIR and adds its counts to the totals.
run_ctest() {
  local name=$1 dir=$2; shift 2
  run_counted "$name" ctest --test-dir "$dir" -j "$JOBS" --output-on-failure "$@"
}

# run_counted NAME COMMAND...: runs a command that ends in a ctest run and adds its counts.
run_counted() {
  local name=$1; shift
  local rc=0 line
  "$@" >"$logs/$name.log" 2>&1 || rc=$?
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

# stage TITLE: a stage's heading, with the time since the run began.
stage() {
  printf '== %s [%d:%02d]\n' "$1" $((SECONDS / 60)) $((SECONDS % 60))
}

# Every test names its kind, so that `ctest -L unit` and the like select what they promise.
check_test_kinds() {
  local unlabelled
  unlabelled=$(cd "$1" && ctest -N -LE '^(unit|peer|gui|slow)$' | grep -E '^ +Test +#' || true)
  [ -z "$unlabelled" ] && return 0
  echo "Tests without a kind label (unit, peer, gui or slow):" >&2
  echo "$unlabelled" >&2
  status=1
}

# Every build of the run links with lld, and each headless test runs once: in the sanitizer
# build. The main build leaves those tests out and builds and runs the rest (the windows,
# the cross-checks against other programs, Octave, and the checks that headless programs
# link no Qt library, which mean something only where Qt is built).
common_opts=(-DLOM_WERROR=ON -DLOM_UNITY_BUILD=ON -DLOM_LINK_WITH_LLD=ON -DLOM_WITH_BENCH=OFF)
# One clang build serves both: every library is instrumented for the fuzzer's coverage and
# checked by AddressSanitizer and UndefinedBehaviorSanitizer; the tests run in it first.
san_opts=("${common_opts[@]}" -DLOM_FUZZ=ON -DLOM_WITH_GUI=OFF)
stage "main build (the benchmarks aside: bench/README.md builds them)"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-san" -G Ninja "${san_opts[@]}" >/dev/null
mkdir -p "$ROOT/build"
elsewhere="$ROOT/build/tests-in-sanitizer-build.txt"
(cd "$ROOT/build-san" && ctest -N -LE nosan) | sed -nE 's/^ +Test +#[0-9]+: (.*)$/\1/p' >"$elsewhere"

build_tree "$ROOT/build" "${common_opts[@]}" -DLOM_TESTS_ELSEWHERE_FILE="$elsewhere"
check_test_kinds "$ROOT/build"
run_ctest main "$ROOT/build" -E "^($(grep -v '_link_no_qt$' "$elsewhere" | paste -sd'|'))\$"

stage "database tests against a private MariaDB server"
run_counted mariadb "$ROOT/tests/db/run_mariadb.sh" "$ROOT/build"
prune "$ROOT/build"

stage "AddressSanitizer + UndefinedBehaviorSanitizer build (Qt-free code): tests, then fuzz targets"
CC=clang CXX=clang++ build_tree "$ROOT/build-san" "${san_opts[@]}"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$ROOT/scripts/lsan.supp" run_ctest asan "$ROOT/build-san" -LE nosan
"$ROOT/scripts/fuzz.sh" "$ROOT/build-san/bin" || status=1
prune "$ROOT/build-san"

stage "ThreadSanitizer build (threading tests)"
build_tree "$ROOT/build-tsan" "${common_opts[@]}" -DLOM_SANITIZE=thread -DLOM_WITH_GUI=OFF -- tsan_tests
run_ctest tsan "$ROOT/build-tsan" -L tsan
prune "$ROOT/build-tsan"

[ $status -eq 0 ] || echo "Some test stage failed." >&2
echo "Tests: $passed passed, $failed failed ($((SECONDS / 60)) min $((SECONDS % 60)) s)"
exit $status
