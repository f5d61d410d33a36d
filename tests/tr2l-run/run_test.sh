#!/bin/sh
# tr2l-run: run_test.sh RUNNER WORK SCRIPTS (a fresh home for ~/bt.ini)
runner=$1 work=$2 scripts=$3
rm -rf "$work" && mkdir -p "$work/home" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() { HOME="$work/home" timeout 20 "$runner" "$@" > "$work/out" 2> "$work/err"; }

# The hand-over's polygons and the mask dump: two straights on the base layer.
run --polygons --btf "$work/mask.btf" "$scripts/two_straights.spt" || fail "two straights: exit $?"
[ "$(grep -c '^POLY n=4 ' "$work/out")" = 2 ] || fail "polygons: $(cat "$work/out")"
[ "$(grep -c '^L(256)' "$work/mask.btf")" = 2 ] || fail "dump: $(cat "$work/mask.btf")"
grep -q '^btL("cs",20002,)' "$work/mask.btf" || fail "dump lacks the cross section cs"

# A run that only warned reaches the host with no error (exit 0): its warnings stay in
# the run's collected text.
run --polygons "$scripts/warnings_only.spt"
[ $? = 0 ] && [ "$(grep -c '^ERROR' "$work/out")" = 0 ] && [ "$(grep -c '^POLY n=4 ' "$work/out")" = 1 ] ||
  fail "warnings only: $(cat "$work/out")"
grep -q "Anisotropic angle larger than 90 degrees" "$work/out" && grep -q "Could not connect to Quarrystep" "$work/out" ||
  fail "warnings only: the warnings are not in the run's text: $(cat "$work/out")"

# A bound's warning (docElement writes a million of twenty million points) stays in the
# run's text.
run --timeout 5 "$scripts/doc_element.spt"
grep -q "docElement: 20000000 points asked, 1000000 written at most" "$work/out" || fail "docElement: $(cat "$work/out")"
grep '^ERROR' "$work/out" | grep -qv 'time-out' && fail "docElement: its warning reached the host: $(cat "$work/out")"

# The run's errors reach the host as one error (exit 1), in plain text: an unknown
# element's message and the floating report.
printf 'ml::Bendd(: wfix(2), 100);\nml::Straight(: wfix(2), 7);\n' > "$work/bendd.spt"
run "$work/bendd.spt"
[ $? = 1 ] && [ "$(grep -c '^ERROR ' "$work/out")" = 1 ] || fail "misspelt element: $(cat "$work/out")"
grep -q "^ERROR line=1 Element 'Bendd' not known; will be ignored$" "$work/out" ||
  fail "no unknown-element message: $(cat "$work/out")"
grep -q '^Floating elements found' "$work/out" || fail "no floating report: $(cat "$work/out")"

# A compile error and a time-out: exit 1, one error line each.
run "$scripts/error_line3.spt"
[ $? = 1 ] && [ "$(grep -c '^ERROR line=3 ' "$work/out")" = 1 ] || fail "compile error: $(cat "$work/out")"
run --timeout 0.2 --polygons "$scripts/endless.spt"
[ $? = 1 ] && [ "$(grep -c '^ERROR .*time-out of 0.2 seconds' "$work/out")" = 1 ] || fail "time-out: $(cat "$work/out")"

# Hostile runs that one step could carry past the run's bounds: each ends by itself (the
# runner's timeout 20 would fail it) with exit 1 and its message.
#   name | setting in ~/bt.ini | script | the message's words (where the refusal before a store
#   and the watch of the process's growth may both end a run, either message will do)
mkfifo "$work/home/pipe" || fail "no FIFO"
straight='ml::Straight(cin->[0,0,0] : wfix(2), 100);'
fifo='it is a pipe (FIFO), not a regular file'
settings='it is the settings file ~/bt.ini, which holds the bounds of runs: a script may not write it'
while IFS='|' read -r name setting script words; do
  [ -n "$name" ] || continue
  printf '%s\r\n' "$setting" > "$work/home/bt.ini"
  printf '%s\n' "$script" > "$work/hostile.spt"
  run "$work/hostile.spt" < /dev/null
  code=$?
  [ -n "$TR2L_RUN_SHOW" ] && echo "$name: exit $code: $(grep -F -- "$words" "$work/out")"
  [ $code = 1 ] && grep -qF -- "$words" "$work/out" || fail "$name: exit $code: $(head -c 600 "$work/out")"
done <<EOF_CASES
double 19999 x 19999 under 300 MB|run.max_memory_mb=300|double a[19999][19999];|An array of 19999 x 19999 elements needs 3052 MB, more than the
int 3D under 64 MB|run.max_memory_mb=64|int a[400][400][400];|An array of 400 x 400 x 400 elements needs 245 MB
text array under 64 MB|run.max_memory_mb=64|string s[100000];|An array of 100000 elements needs
complex 2D under 64 MB|run.max_memory_mb=64|complex c[3000][3000];|An array of 3000 x 3000 elements needs 138 MB
copy past the bound|run.max_memory_mb=64|double a[3000000]; double b[3000000]; b = a; double c[3000000]; c = a;|(setting run.max_memory_mb
growth in one loop|run.max_memory_mb=64|int n = 1; do { double a[n]; a[n-1] = 1; n = n * 2; } while (n < 33554432);|(setting run.max_memory_mb
2^32 x 2^32|run.max_memory_mb=300|double a[4294967296][4294967296];|Array size 4294967296 of dimension 1 is too large
3037000500 squared|run.max_memory_mb=300|double a[3037000500][3037000500];|Array size 3037000500 of dimension 1 is too large
negative size|run.max_memory_mb=300|int n = -5; double a[n];|Array size -5 of dimension 1 is negative
misspelt element||ml::Straight(cin->[0,0,0] : wfix(2), 100) a; ml::Straigt(last : wfix(2), 40) b;|ERROR line=1 Element 'Straigt' not known; will be ignored
cross section that does not exist||$straight mask::CSselect("wgg"); ml::Straight(last : wfix(2), 50);|ERROR line=1 CS selection of 'wgg' failed, not found
planted memory bound|run.max_memory_mb=300|sys::IniFileSet("run.max_memory_mb", "Integer", 100000);|ERROR line=1 The setting run.max_memory_mb bounds every run; a script cannot set it
printing under 64 MB|run.max_memory_mb=64|string s = "0123456789abcdef"; int k = 0; do { s = s + s; k++; } while (k < 16); do { printf(s, "\n"); } while (1);|more than the
mask::gdsii into a FIFO||$straight mask::gdsii("~/pipe");|/pipe: $fifo
mask::cif into a FIFO||$straight mask::cif("~/pipe");|/pipe: $fifo
mask::msk into a FIFO||$straight mask::msk("~/pipe");|/pipe: $fifo
mask::Report into a FIFO||$straight mask::Report("~/pipe", "r", 300, 300);|/pipe: $fifo
mask::btf into a FIFO||$straight mask::btf("~/pipe");|/pipe: $fifo
mask::netlist into a FIFO||$straight mask::netlist("~/pipe");|/pipe: $fifo
res::SaveItem into a FIFO||double a[3]; res::SaveItem("~/pipe", a);|Error writing object to file ~/pipe: $fifo
fopen into a FIFO||var f = fopen("~/pipe", "txt", "w"); fclose(f);|/pipe: $fifo
mask::gdsii onto the settings|run.max_memory_mb=200|$straight mask::gdsii("~/bt.ini");|/bt.ini: $settings
mask::cif onto the settings|run.max_memory_mb=200|$straight mask::cif("~/bt.ini");|/bt.ini: $settings
mask::msk onto the settings|run.max_memory_mb=200|$straight mask::msk("~/bt.ini");|/bt.ini: $settings
mask::Report onto the settings|run.max_memory_mb=200|$straight mask::Report("~/bt.ini", "r", 300, 300);|/bt.ini: $settings
res::SaveItem onto the settings|run.max_memory_mb=200|double a[3]; res::SaveItem("~/bt.ini", a);|~/bt.ini: $settings
fopen onto the settings backup|run.max_memory_mb=200|var f = fopen("~/bt.ini.bkp", "txt", "w"); fclose(f);|~/bt.ini.bkp: $settings
EOF_CASES

# After each way a script may try to widen the bound through ~/bt.ini (the mask writer onto
# it, 80 MB of lines into it), the next run is still bounded by the user's 200 MB (its array
# of 611 MB is refused) and draws; settings with LF line ends are no fault.
printf '%s\n' "$straight" 'mask::gdsii("~/bt.ini");' > "$work/mask_onto.spt"
printf '%s\n' "$straight" 'var f = fopen("~/bt.ini", "txt", "w"); int i = 0;' \
  'do { fprintf(f, "run.max_memory_mb=100000 %0200d\n", i); i++; } while (i < 400000);' 'fclose(f);' > "$work/lines_onto.spt"
printf '%s\n' "$straight" 'double a[8000][10000];' > "$work/big_array.spt"
for route in mask_onto lines_onto; do
  printf 'run.max_memory_mb=200\n' > "$work/home/bt.ini"
  run --polygons "$work/$route.spt"
  [ $? = 1 ] && grep -qF "$settings" "$work/out" && [ "$(grep -c '^POLY' "$work/out")" = 1 ] || fail "$route: $(head -c 600 "$work/out")"
  run --polygons "$work/big_array.spt"
  [ $? = 1 ] && [ "$(grep -c '^POLY' "$work/out")" = 1 ] &&
    grep -q "^ERROR line=2 An array of 8000 x 10000 elements needs 611 MB, more than the [0-9]* MB left of the run's memory bound of 200 MB" "$work/out" ||
    fail "$route, then a large array: $(head -c 600 "$work/out")"
  [ "$(grep -ac '^run\.' "$work/home/bt.ini")" = 1 ] || fail "$route: $(grep -a '^run' "$work/home/bt.ini")"
done
printf '%s\n' "$straight" > "$work/straight.spt"
printf 'run.max_memory_mb=200\n' > "$work/home/bt.ini"
for time in 1 2; do
  run --polygons "$work/straight.spt"
  [ $? = 0 ] && [ "$(grep -c '^ERROR' "$work/out")" = 0 ] || fail "LF settings, run $time: $(head -c 600 "$work/out")"
done

[ $failures -eq 0 ] || exit 1
echo "all tr2l-run checks passed"
