#!/bin/sh
# The outside entry points of lomira4, offscreen, in a private settings,
# temporary and runtime folder (the socket's): a start with "removeupdate"
# deletes the pending update; with one editor running, a second start with a
# file name exits 0 and the first editor opens the file in a new layout window.
PROGRAM=$1
FILE=$2
WORK=$3
rm -rf "$WORK" && mkdir -p "$WORK/tmp" "$WORK/run" && chmod 700 "$WORK/run" || exit 1
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$WORK" HOME="$WORK" TMPDIR="$WORK/tmp"
export XDG_RUNTIME_DIR="$WORK/run"
fail() { echo "FAIL: $*"; exit 1; }

printf 'SZDD' > "$WORK/tmp/LOMIRA4.EX_"
LOM_QUIT_AFTER_MS=300 "$PROGRAM" removeupdate > "$WORK/remove.out" 2>&1 || fail "removeupdate start failed"
[ -e "$WORK/tmp/LOMIRA4.EX_" ] && fail "the pending update file is still there"

LOM_QUIT_ON_OPEN=1 LOM_QUIT_AFTER_MS=120000 "$PROGRAM" > "$WORK/first.out" 2>&1 &
first=$!
socket="$WORK/run/lomira4-$(id -u)"
i=0
while [ ! -S "$socket" ]; do
  i=$((i + 1))
  [ $i -gt 600 ] && { kill $first; fail "the first editor never listened"; }
  sleep 0.1
done
"$PROGRAM" "$FILE" > "$WORK/second.out" 2>&1
rc=$?
wait $first
[ $rc -eq 0 ] || fail "the second start ended with $rc: $(cat "$WORK/second.out")"
grep -q "open: .*$(basename "$FILE")" "$WORK/first.out" || fail "the first editor did not open it: $(cat "$WORK/first.out")"
grep -q "open:" "$WORK/second.out" && fail "the second start opened a window itself"
echo "second start handed over: $(cat "$WORK/first.out")"
