# Shared by the tests that start lomira4 as a program (sourced, not run).
# private_folders WORK: offscreen, with settings, temporary and runtime
# folders (the socket's) of its own under WORK, made anew.
private_folders() {
  rm -rf "$1" && mkdir -p "$1/tmp" "$1/run" && chmod 700 "$1/run" || exit 1
  export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$1" HOME="$1" TMPDIR="$1/tmp"
  export XDG_RUNTIME_DIR="$1/run"
}

fail() { echo "FAIL: $*"; exit 1; }

# wait_for_socket PID: until the editor started as PID listens on its socket
# (at most a minute; then it is ended and the test fails).
wait_for_socket() {
  socket="$XDG_RUNTIME_DIR/lomira4-$(id -u)"
  i=0
  while [ ! -S "$socket" ]; do
    i=$((i + 1))
    [ $i -gt 600 ] && { kill "$1"; fail "the first editor never listened"; }
    sleep 0.1
  done
}
