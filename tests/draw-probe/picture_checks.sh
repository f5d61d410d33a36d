#!/bin/sh
# picture_checks.sh CHECK DRAW_PROBE TRELLIS_RUN WORK: one cross-check of the
# report pictures and pages against an outside reader. Prints "SKIPPED: ..."
# (and exits 0) when the reader is missing; fails with a message otherwise.
set -u
check=$1 probe=$2 runner=$3 work=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
export BRANTEL_USERDIR="$work"

need() {
  command -v "$1" >/dev/null 2>&1 || { echo "SKIPPED: $1 is not installed"; exit 0; }
}
fail() {
  echo "FAILED: $*"
  exit 1
}
# xmllint exits 0 after recoverable errors: its output is the verdict.
quiet() {
  out=$("$@" 2>&1) || fail "$* exited non-zero: $out"
  [ -z "$out" ] || fail "$* printed: $out"
}

case $check in
  svg2 | svg3)
    need xmllint
    need rsvg-convert
    kind=${check#svg}
    "$probe" --kind "$kind" --out page.html || fail "draw-probe kind $kind"
    "$probe" --kind "$kind" --out bare.svg --bare || fail "draw-probe kind $kind --bare"
    quiet xmllint --noout --loaddtd --nonet page.html
    quiet xmllint --noout bare.svg
    rsvg-convert -o p.png bare.svg || fail "rsvg-convert"
    grep -q 'a&lt;b &amp; &quot;c&quot; (d)\\</text>' bare.svg || fail "label not escaped as XML"
    ;;
  ps)
    need gs
    "$probe" --kind 1 --out page.html || fail "draw-probe kind 1"
    [ -f page.html0001.ps ] || fail "no picture file page.html0001.ps"
    err=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -o ps.png page.html0001.ps 2>&1 >/dev/null) ||
      fail "gs exited non-zero: $err"
    [ -z "$err" ] || fail "gs printed: $err"
    # The curved arrow: one path of a move and 100 lines, stroked, not closed.
    longest=$(tr -d '\r' <page.html0001.ps | awk '/ m$/ {n = 0; next} / l$/ {n++; next}
      /^s$/ {if (n > best) best = n; n = 0} END {print best + 0}')
    [ "$longest" = 100 ] || fail "longest stroked path has $longest lines, expected 100"
    grep -q '(a<b & "c" \\(d\\)\\\\) show' page.html0001.ps || fail "label not escaped for PostScript"
    ;;
  hpgl)
    need hp2xx
    "$probe" --kind 14 --out page.html || fail "draw-probe kind 14"
    hp2xx -q -m png -f h.png page.html0001.hpgl >/dev/null 2>&1 || fail "hp2xx exited non-zero"
    [ -s h.png ] || fail "hp2xx wrote no picture"
    pens=$(tr -d '\r' <page.html0001.hpgl | sed 1d | grep -o 'SP[0-9]*;' | uniq | head -3 | tr -d '\n')
    [ "$pens" = "SP1;SP2;SP3;" ] || fail "pens in order of first use: $pens"
    ;;
  js)
    need node
    "$probe" --kind 0 --out bare.js --bare || fail "draw-probe kind 0 --bare"
    [ -s bare.js ] || fail "no script"
    node --check bare.js || fail "node --check"
    ;;
  script)
    need xmllint
    cat >report.tr <<'SCRIPT'
var f = fopen("~/r.html", "csshtml", "w", "Report");
fselect(f);
printf("1 < 2 & 3\n");
fclose(f);
var g = fopen("~/h.html", "html", "w", "Report");
fselect(g);
printf("1 < 2 & 3\n");
fclose(g);
SCRIPT
    "$runner" --level 4 report.tr >run.log 2>&1 || fail "trellis-run: $(cat run.log)"
    quiet xmllint --noout --loaddtd --nonet r.html
    grep -q '1&nbsp;&lt;&nbsp;2&nbsp;&amp;&nbsp;3' r.html || fail "text not escaped in r.html"
    quiet xmllint --html --noout h.html
    ;;
  *)
    fail "unknown check $check"
    ;;
esac
echo "passed: $check"
