#!/bin/sh
# Files that fail to read, handed to lomira4 offscreen (private settings,
# temporary and runtime folders): on its command line the editor starts and
# quits by itself with no layout open; over the socket of an editor that has
# GOOD open, that layout is still the one open when it quits. The message
# boxes stay up until the quit timer closes the editor.
# usage: failed_open_start_test.sh PROGRAM GOOD ONE_BOX_GDS WORK
PROGRAM=$1
GOOD=$2
GDS=$3
WORK=$4
. "$(dirname "$0")/editor_start.sh"
private_folders "$WORK"

# The one-box file cut inside its XY record (which starts at byte 118), and
# 5 kB of random bytes.
head -c 138 "$GDS" > "$WORK/cut.gds"
head -c 5000 /dev/urandom > "$WORK/random.gds"

for bad in cut.gds random.gds; do
  LOM_QUIT_AFTER_MS=1500 "$PROGRAM" "$WORK/$bad" > "$WORK/$bad.out" 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "the editor ended with $rc on $bad: $(cat "$WORK/$bad.out")"
  grep -q "open:" "$WORK/$bad.out" && fail "$bad opened a window: $(cat "$WORK/$bad.out")"
done

LOM_QUIT_AFTER_MS=6000 "$PROGRAM" "$GOOD" > "$WORK/first.out" 2>&1 &
first=$!
wait_for_socket $first
for bad in cut.gds random.gds; do
  "$PROGRAM" "$WORK/$bad" > "$WORK/second_$bad.out" 2>&1 || fail "handing over $bad failed"
done
wait $first
rc=$?
[ $rc -eq 0 ] || fail "the first editor ended with $rc: $(cat "$WORK/first.out")"
[ "$(grep -c "open:" "$WORK/first.out")" -eq 1 ] && grep -q "open: .*$(basename "$GOOD")" "$WORK/first.out" ||
  fail "the first editor's layouts changed: $(cat "$WORK/first.out")"
echo "survived: $(cat "$WORK/first.out")"
