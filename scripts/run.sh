#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor (with FILE when given).
# Without a display it says how to run the editor with one.
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_packages
build_tree "$ROOT/build" -DLOM_WITH_BENCH=OFF -- lom_deliverables
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
The editor is built (build/bin/lomira4), but there is no display to show it on
(DISPLAY and WAYLAND_DISPLAY are not set). Run it on a virtual display, for example:
  xvfb-run -a -s "-screen 0 1280x800x24" $0 ${*:-FILE}
MSG
  exit 2
fi
exec "$ROOT/build/bin/lomira4" "$@"
