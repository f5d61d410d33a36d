#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor (with FILE when given).
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_packages
build_tree "$ROOT/build" -DLOM_WITH_BENCH=OFF
exec "$ROOT/build/bin/lomira4" "$@"
