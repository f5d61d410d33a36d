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

[ $failures -eq 0 ] || exit 1
echo "all tr2l-run checks passed"
