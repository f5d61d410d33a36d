#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor (with FILE when given).
# Without a display it says how to run the editor with one.
set -euo pipefail
source "$(dirname "$0")/common.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
There is no display to show the editor on (DISPLAY and WAYLAND_DISPLAY are not set).
Run it on a virtual display, for example:
  xvfb-run -a -s "-screen 0 1280x800x24" $0 ${*:-FILE}
or without any window at all:
  QT_QPA_PLATFORM=offscreen $0 ${*:-FILE}
MSG
  exit 2
fi
install_packages
build_tree "$ROOT/build" -DLOM_WITH_BENCH=OFF -- lomira4
exec "$ROOT/build/bin/lomira4" "$@"
