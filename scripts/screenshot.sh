#!/usr/bin/env bash
# Takes a screenshot of the editor with FILE open on a virtual display:
#   scripts/screenshot.sh FILE OUT.png [BUILD]
# LOM_SHOW_MENU=File drops down that menu, LOM_OPEN_LIBRARY=FILE opens a
# library layout in the Libraries panel first.
# Runs itself under xvfb-run when there is no display yet.
set -euo pipefail
file=$1 out=$2 build=${3:-$(cd "$(dirname "$0")/.." && pwd)/build}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME=$config HOME=$config XDG_RUNTIME_DIR=$config TMPDIR=$config LOM_QUIT_AFTER_MS=6000 \
  "$build/bin/lomira4" "$file" -geometry 1280x800+0+0 &
pid=$!
sleep 3
import -window root "$out"
wait "$pid"
