# Sourced by the comparison scripts of bench/: trellis_runner ROOT [BUILD_DIR]
# prints the path of BUILD_DIR/bin/trellis-run; without BUILD_DIR the build
# is ROOT/build-rel (a Release build) when it holds one, else ROOT/build.
trellis_runner() {
  local build=${2:-}
  if [ -z "$build" ]; then
    build="$1/build-rel"
    [ -x "$build/bin/trellis-run" ] || build="$1/build"
  fi
  printf '%s\n' "$build/bin/trellis-run"
}
