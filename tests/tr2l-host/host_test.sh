#!/bin/sh
# tr2l-host against libtr2l.so: host_test.sh HOST LIBRARY WORK SCRIPTS
# Every run gets a fresh home, so ~/bt.ini is the test's own.
host=$1 library=$2 work=$3 scripts=$4
rm -rf "$work" && mkdir -p "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# expect NAME EXPECTED ACTUAL
expect() { [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"; }
fresh_home() { rm -rf "$work/home" && mkdir -p "$work/home"; }
run() { HOME="$work/home" timeout 10 "$host" "$@" > "$work/out" 2> "$work/err"; }
count() { grep -c "$1" "$work/out"; }

# The exports: exactly the six names; no Qt.
nm -D --defined-only "$library" | awk '{print $3}' | sort > "$work/exports"
printf '%s\n' _Execute _Initialize _SetTimeout _Stop _queryLomiraDllProperty _setLomiraDllProperty | sort > "$work/six"
cmp -s "$work/exports" "$work/six" || fail "exports: $(tr '\n' ' ' < "$work/exports")"
ldd "$library" | grep -qi qt && fail "libtr2l.so links Qt"

# A compile error on line 3: one error callback with its line and its one message line
# (the parser used to report it twice), nothing else.
fresh_home; run "$scripts/error_line3.spt"
expect "error count" 1 "$(count '^ERROR')"
expect "error line" 1 "$(count '^ERROR line=3 ')"
expect "nothing placed" 0 "$(grep -c '^LAYER\|^POLY' "$work/out")"
expect "error text once" 2 "$(wc -l < "$work/out")"

# Only errors reach the error callback, each once, in plain text with its line (0 when it
# has none), after the polygons: a run that only warned calls none. One case a line:
# script|expected output (\n between lines).
#  - warnings only (an etch response's angle, the slicer's answer): the straight, no error;
#  - a run-time error after 2,000 printed lines: what the script printed stays out;
#  - a misspelt element: once (not again when the run meets it), without the run's
#    " == err @" dressing;
#  - a cross section selected that does not exist: what follows it draws nothing;
#  - a placement its definition refuses: the definition's text with its line;
#  - a straight without a length whose far end never connects: floating, by element name;
#  - a layer the editor cannot take: an error of the hand-over, its polygons left out.
straight='POLY n=4 0 1 100 1 100 -1 0 -1'
# The host ends with 1 when an error came, 0 after warnings only.
while IFS='|' read -r script expected; do
  fresh_home; run "$scripts/$script"
  code=$?
  expect "$script" "$(printf "$expected")" "$(cat "$work/out")"
  case "$expected" in *ERROR*) expect "$script exit" 1 $code ;; *) expect "$script exit" 0 $code ;; esac
done <<END
warnings_only.spt|$straight\nDONE
printed_then_runtime_error.spt|$straight\nERROR line=6 Runtime error: boundary fail [#0 0<=3<2]\nDONE
misspelt_element.spt|$straight\nERROR line=1 Element 'Nosuch' not known; will be ignored\nDONE
cs_select_miss.spt|$straight\nERROR line=2 CS selection of 'wgg' failed, not found\nDONE
refused_placement.spt|$straight\nERROR line=3 Length is too small\nDONE
unconnected_straight.spt|$straight\nERROR line=0 Floating elements found\nComp. Defined at ..                 Element\n2     line 2, 40                    Straight\nDONE
layer300_straights.spt|$straight\nPOLY n=4 100 1 150 1 150 -1 100 -1\nERROR line=0 Layers outside 0..255 cannot be handed to the editor; their polygons were left out: 300\nDONE
END

# The properties, before and after setting them; the set parses in the C locale.
fresh_home; run --query 1 --query 2 --query 4294967295 --query 7 --set 3 1 --set 2 1 \
  --locale de_DE.UTF-8 --set 1 0.005 --query 1 --query 2
cat > "$work/expected" <<'END'
QUERY 1 kind=2 name=[Path accuracy] value=[                0.01]
QUERY 2 kind=3 name=[Angular accuracy] value=[                 0.1]
QUERY 4294967295 kind=4 name=[Application] value=[Trellis]
QUERY 7 kind=0 name=[] value=[]
SET 3 false
SET 2 true
SET 1 true
QUERY 1 kind=2 name=[Path accuracy] value=[               0.005]
QUERY 2 kind=3 name=[Angular accuracy] value=[                   1]
END
cmp -s "$work/expected" "$work/out" || fail "properties: $(cat "$work/out")"

# A run in a German host reads its numbers in the C locale, and the callbacks come
# while the library's C locale holds (the host's printf writes decimal points).
fresh_home; run --locale de_DE.UTF-8 "$scripts/fractional.spt"
expect "german run" "POLY n=4 0 1.25 10.5 1.25 10.5 -1.25 0 -1.25
DONE" "$(cat "$work/out")"

# The angular accuracy reaches the run: a circle of 1 degree steps has other points.
fresh_home; run "$scripts/circle.spt" --set 2 1 "$scripts/circle.spt"
expect "circles" 2 "$(count '^POLY')"
[ "$(grep '^POLY' "$work/out" | sed -n 1p | cut -d' ' -f2)" = "$(grep '^POLY' "$work/out" | sed -n 2p | cut -d' ' -f2)" ] &&
  fail "the angular accuracy did not change the circle"

# Accuracies out of range are refused with a message and change nothing (1e300
# once made every circle a polygon of no area).
fresh_home; run --set 1 1e300 --set 1 nan --set 2 -1 --query 1 --query 2
cat > "$work/expected" <<'END'
ERROR line=0 Path accuracy 1e300 is out of range: it must be above 0 and at most 10000
SET 1 false
ERROR line=0 Path accuracy nan is out of range: it must be above 0 and at most 10000
SET 1 false
ERROR line=0 Angular accuracy -1 is out of range: it must be above 0 and at most 90
SET 2 false
QUERY 1 kind=2 name=[Path accuracy] value=[                0.01]
QUERY 2 kind=3 name=[Angular accuracy] value=[                 0.1]
END
cmp -s "$work/expected" "$work/out" || fail "refused accuracies: $(cat "$work/out")"

# Two chained straights on the base layer: two quadrilaterals, no layer text;
# the writer's limits are then in ~/bt.ini.
fresh_home; run "$scripts/two_straights.spt"
expect "straights" "POLY n=4 0 1 100 1 100 -1 0 -1
POLY n=4 100 1 150 1 150 -1 100 -1
DONE" "$(cat "$work/out")"
grep -q '^mask.lom.max_boundary=30000' "$work/home/bt.ini" || fail "bt.ini lacks max_boundary"
grep -q '^mask.lom.max_wire=1000' "$work/home/bt.ini" || fail "bt.ini lacks max_wire"

# A declared layer 3 that the cross section fills: both straights on the base
# layer first (the editor's current layer), then "LAYER #3" and theirs on 3.
fresh_home; run "$scripts/layer_straights.spt"
expect "layer 3" "POLY n=4 0 1 100 1 100 -1 0 -1
POLY n=4 100 1 150 1 150 -1 100 -1
LAYER #3
POLY n=4 0 1 100 1 100 -1 0 -1
POLY n=4 100 1 150 1 150 -1 100 -1
DONE" "$(cat "$work/out")"

# At most three points per boundary: each quadrilateral as two triangles;
# at most two: nothing arrives and the run ends normally.
for limit in 3 2; do
  fresh_home; printf 'mask.lom.max_boundary=%s\r\n' $limit > "$work/home/bt.ini"
  run "$scripts/two_straights.spt"
  expected=4; [ $limit = 2 ] && expected=0
  expect "limit $limit polygons" $expected "$(count '^POLY n=3 ')"
  expect "limit $limit other lines" "DONE" "$(grep -v '^POLY n=3 ' "$work/out")"
done

# A stop asked from inside the polygon callback ends the hand-over there; the host's own
# stop is not reported back to it.
fresh_home; run --stop-in-callback "$scripts/two_straights.spt" "$scripts/two_straights.spt"
expect "stopped runs" 2 "$(count '^POLY n=4 ')"
expect "stop not reported" 0 "$(count '^ERROR')"

# The editor's object limit (10) against 5,000 straights: ten arrive, the eleventh is
# refused and ends the hand-over; nothing else comes.
fresh_home; run --limit 10 "$scripts/many_straights.spt"
expect "limit polygons" 10 "$(count '^POLY n=4 ')"
expect "limit refused once" 1 "$(count '^REFUSED')"
expect "limit lines" 12 "$(wc -l < "$work/out")"

# The time-out ends an endless loop and the whole run with it: nothing is expanded or
# handed over after it, and one error names it. It counts from the start of the run (the
# library's element tables, the compile): long enough for a sanitizer build on a busy
# machine to reach the loop.
fresh_home; run --timeout 5 "$scripts/endless.spt"
expect "time-out exit" 1 $?
expect "time-out error" 1 "$(count '^ERROR line=[1-9][0-9]* Script stopped at the time-out of 5 seconds$')"
expect "time-out lines" 2 "$(wc -l < "$work/out")"

# The time-out also covers the network's expansion and the hand-over: 3,000 finely sampled
# bends (a run of many seconds) end within twice the time-out and a second, with the
# time-out's message after what arrived by then.
fresh_home; HOME="$work/home" timeout 5 "$host" --set 1 0.00001 --timeout 2 "$scripts/many_bends.spt" \
  > "$work/out" 2> "$work/err"
expect "long hand-over ends" 1 $?
expect "long hand-over error" 1 "$(count '^ERROR line=[1-9][0-9]* Script stopped at the time-out of 2 seconds$')"
[ "$(count '^POLY')" -lt 3000 ] || fail "long hand-over: every bend arrived"

# A long built-in looks at the time-out as it goes: docElement of twenty million points
# (once 840 MB of text in half a minute) ends within twice the time-out and a second, at
# most a million points written; its warning is no error (tr2l-run shows it).
fresh_home; HOME="$work/home" timeout 5 "$host" --timeout 2 "$scripts/doc_element.spt" > "$work/out" 2> "$work/err"
code=$?; [ $code -le 1 ] || fail "docElement ends: exit $code"
expect "docElement no error" 0 "$(grep '^ERROR' "$work/out" | grep -vc 'time-out')"
[ ! -f "$work/home/doc.txt" ] || [ "$(wc -c < "$work/home/doc.txt")" -lt 50000000 ] || fail "docElement wrote on"

# The memory bound of a run (run.max_memory_mb, 32 MB here): arrays of twice the size each
# time, which take about 400 MB more than a small run unbounded, end the run with its
# message; the process stays within 150 MB of a small run's.
fresh_home; run --peak "$scripts/two_straights.spt"
small=$(sed -n 's/^PEAK_MB //p' "$work/out")
fresh_home; printf 'run.max_memory_mb=32\r\n' > "$work/home/bt.ini"
run --peak "$scripts/growing_arrays.spt"
# The array that would pass the bound is refused before it is made; the watch of the
# process's memory, which stops the run between steps, may come first in a sanitizer build.
bound='^ERROR line=3 (An array of [0-9]+ elements needs [0-9]+ MB, more than the [0-9]+ MB left of the run.s memory bound of 32 MB \(setting run.max_memory_mb\)|Script stopped: the run used more than 32 MB of memory \(setting run.max_memory_mb in ~/bt.ini\))$'
expect "memory bound" 1 "$(grep -cE "$bound" "$work/out")"
expect "memory bound errors" 1 "$(count '^ERROR')"
[ "$(sed -n 's/^PEAK_MB //p' "$work/out")" -lt $((small + 150)) ] || fail "memory bound: $(cat "$work/out") (small run: $small MB)"

# Printed text counts against the bound: an endless loop printing 1 MB lines under 32 MB
# ends with the bound's message, within 150 MB of a small run's.
fresh_home; printf 'run.max_memory_mb=32\r\n' > "$work/home/bt.ini"
run --peak "$scripts/printing.spt"
expect "printing exit" 1 $?
expect "printing bound" 1 "$(grep -cE '^ERROR line=5 (The collected text output needs [0-9]+ MB, more than the [0-9]+ MB left of the run.s memory bound of 32 MB \(setting run.max_memory_mb\)|Script stopped: the run used more than 32 MB of memory \(setting run.max_memory_mb in ~/bt.ini\))$' "$work/out")"
[ "$(sed -n 's/^PEAK_MB //p' "$work/out")" -lt $((small + 150)) ] || fail "printing: $(cat "$work/out") (small run: $small MB)"

# A script cannot plant the bound for later runs: the setting is refused and ~/bt.ini keeps
# what it held.
fresh_home; printf 'run.max_memory_mb=32\r\n' > "$work/home/bt.ini"
run "$scripts/planted_bound.spt"
expect "planted bound exit" 1 $?
expect "planted bound" 1 "$(count '^ERROR line=2 The setting run.max_memory_mb bounds every run; a script cannot set it$')"
expect "planted bound file" "run.max_memory_mb=32" "$(grep -a '^run\.' "$work/home/bt.ini" | tr -d '\r')"
# Nor by writing the file as a text: while a run goes on, no script writes ~/bt.ini; the
# write is refused with its reason, the file keeps what it held.
refusal='it is the settings file ~/bt.ini, which holds the bounds of runs: a script may not write it'
fresh_home; printf 'run.max_memory_mb=32\r\nuser.kept=1\r\n' > "$work/home/bt.ini"
run "$scripts/planted_by_file.spt"
expect "planted by file exit" 1 $?
expect "planted by file" 1 "$(grep -cF "ERROR line=2 Runtime error: Can not open output file ~/bt.ini: $refusal" "$work/out")"
expect "planted by file bound" "run.max_memory_mb=32" "$(grep -a '^run\.' "$work/home/bt.ini" | tr -d '\r')"
expect "planted by file kept" "user.kept=1" "$(grep -a '^user\.' "$work/home/bt.ini" | tr -d '\r')"

# Settings with either line end: every run passes, with no message (the check of the
# bounds compares values, not the bytes of their lines).
for ends in '\n' '\r\n'; do
  fresh_home; printf "run.max_memory_mb=200$ends" > "$work/home/bt.ini"
  for time in 1 2 3; do
    run "$scripts/two_straights.spt"
    expect "line end $ends run $time exit" 0 $?
    expect "line end $ends run $time" "$(printf "$straight\nPOLY n=4 100 1 150 1 150 -1 100 -1\nDONE")" "$(cat "$work/out")"
  done
done

# The mask writer onto ~/bt.ini, and a script writing 80 MB of lines to it: refused with the
# reason, the straight still drawn; the next run is bounded by the user's 200 MB: its array
# of 611 MB is refused and the process stays within 150 MB of a small run's.
for script in mask_onto_settings lines_onto_settings; do
  fresh_home; printf 'run.max_memory_mb=200\n' > "$work/home/bt.ini"
  run "$scripts/$script.spt"
  expect "$script exit" 1 $?
  expect "$script refused" 1 "$(grep -cF "$refusal" "$work/out")"
  expect "$script drawn" 1 "$(count '^POLY')"
  expect "$script bound kept" "run.max_memory_mb=200" "$(grep -a '^run\.' "$work/home/bt.ini" | tr -d '\r')"
  run --peak "$scripts/big_array.spt"
  expect "$script then a large array exit" 1 $?
  expect "$script then a large array" 1 "$(grep -cE '^ERROR line=2 An array of 8000 x 10000 elements needs 611 MB, more than the [0-9]+ MB left of the run.s memory bound of 200 MB' "$work/out")"
  expect "$script then a large array drawn" 1 "$(count '^POLY')"
  [ "$(sed -n 's/^PEAK_MB //p' "$work/out")" -lt $((small + 150)) ] || fail "$script then a large array: $(cat "$work/out") (small run: $small MB)"
done

[ $failures -eq 0 ] || exit 1
echo "all tr2l-host checks passed"
