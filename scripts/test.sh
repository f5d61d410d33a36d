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
status=0

echo "== main build"
build_tree "$ROOT/build"
(cd "$ROOT/build" && ctest -j "$JOBS" --output-on-failure) || status=1

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build (Qt-free code)"
build_tree "$ROOT/build-asan" -DLOM_SANITIZE=address,undefined -DLOM_WITH_GUI=OFF -DLOM_WITH_BENCH=OFF
(cd "$ROOT/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest -j "$JOBS" --output-on-failure -LE nosan) || status=1

echo "== ThreadSanitizer build (threading tests)"
build_tree "$ROOT/build-tsan" -DLOM_SANITIZE=thread -DLOM_WITH_GUI=OFF -DLOM_WITH_BENCH=OFF -- tsan_tests
(cd "$ROOT/build-tsan" && ctest -j "$JOBS" --output-on-failure -L tsan) || status=1

echo "== fuzz targets"
CC=clang CXX=clang++ build_tree "$ROOT/build-fuzz" -DLOM_FUZZ=ON -DLOM_WITH_GUI=OFF -DLOM_WITH_BENCH=OFF -- fuzzers
"$ROOT/scripts/fuzz.sh" "$ROOT/build-fuzz/bin" "${FUZZ_SECONDS:-60}" || status=1

[ $status -eq 0 ] && echo "All test stages passed." || echo "Some test stage failed." >&2
exit $status
