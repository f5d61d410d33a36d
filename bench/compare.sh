#!/bin/sh
# Side by side with klayout: GDS-II flat and hierarchical (read, read+write),
# CIF and DXF read, merges of random rectangles, drawing. Short sizes by
# default; --big for the 100/400 MB files, 1M rectangles and 1M objects.
#   bench/compare.sh [LOMCLI] [--big] [--repeats N] [--only TEXT] [--save F] [--before F]
# LOMCLI defaults to build-rel/bin/lomcli (a Release build).
here=$(dirname "$0")
lomcli=$here/../build-rel/bin/lomcli
case $1 in
  -*|"") ;;
  *) lomcli=$1; shift ;;
esac
exec python3 "$here/compare/compare.py" "$lomcli" "$@"
