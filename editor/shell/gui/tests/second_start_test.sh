#!/bin/sh
# The outside entry points of lomira4, offscreen, in a private settings,
# temporary and runtime folder (the socket's): a start with "removeupdate"
# deletes the pending update; with one editor running, a second start with a
# file name exits 0 and the first editor opens the file in a new layout window.
PROGRAM=$1
FILE=$2
WORK=$3
. "$(dirname "$0")/editor_start.sh"
private_folders "$WORK"

printf 'SZDD' > "$WORK/tmp/LOMIRA4.EX_"
LOM_QUIT_AFTER_MS=300 "$PROGRAM" removeupdate > "$WORK/remove.out" 2>&1 || fail "removeupdate start failed"
[ -e "$WORK/tmp/LOMIRA4.EX_" ] && fail "the pending update file is still there"

LOM_QUIT_ON_OPEN=1 LOM_QUIT_AFTER_MS=120000 "$PROGRAM" > "$WORK/first.out" 2>&1 &
first=$!
wait_for_socket $first
"$PROGRAM" "$FILE" > "$WORK/second.out" 2>&1
rc=$?
wait $first
[ $rc -eq 0 ] || fail "the second start ended with $rc: $(cat "$WORK/second.out")"
grep -q "open: .*$(basename "$FILE")" "$WORK/first.out" || fail "the first editor did not open it: $(cat "$WORK/first.out")"
grep -q "open:" "$WORK/second.out" && fail "the second start opened a window itself"
echo "second start handed over: $(cat "$WORK/first.out")"
