#!/bin/sh
# Loading, one run and unloading under valgrind: host_valgrind.sh HOST WORK SCRIPTS
host=$1 work=$2 scripts=$3
command -v valgrind > /dev/null || { echo "SKIPPED: no valgrind"; exit 0; }
rm -rf "$work" && mkdir -p "$work/home" || exit 1
# A time-out far away: the watchdog must end with the run, not hold the unload.
HOME="$work/home" timeout 120 valgrind -q --error-exitcode=1 "$host" --timeout 1000 --dlclose-after-run \
  "$scripts/two_straights.spt" > "$work/out" || { cat "$work/out"; exit 1; }
[ "$(grep -c '^POLY n=4 ' "$work/out")" = 2 ] || { echo "FAIL: $(cat "$work/out")"; exit 1; }
echo "clean under valgrind"
