#!/bin/bash
# Curved shapes through the fractured exports, beside klayout's trapezoid
# decomposition of the same polygons:
#   compare_curves.sh BIN_DIR [FOLDER] [SIZES] [SHAPES]
# BIN_DIR holds lomcli; FOLDER (default a temporary one) receives the shapes
# of curve_shapes.py (SIZES: vertex counts, comma separated; SHAPES: which
# kinds, default "ring spiral taper rings"). Each file is fractured
# (`lomcli fracture`) and exported to EMK, MANN, Gerber (defaults) and Gerber
# (--opt Units=MM --opt Decimals=6); klayout decomposes its polygons into
# trapezoids (no merge, timed inside klayout, best of 3). Printed: vertices,
# seconds per run (wall, /usr/bin/time -v), klayout's milliseconds, the
# largest peak memory of the lomcli runs, and the growth exponent of the
# fracture, EMK and klayout times against the size before (log t2/t1 over
# log n2/n1). A run longer than LIMIT seconds (environment, default 300) is
# stopped and shown as ">LIMIT".
set -u
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
folder=${2:-}
sizes=${3:-1000,4000,8000,16000,32000}
kinds=${4:-"ring spiral taper rings"}
limit=${LIMIT:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$folder" ] || folder="$work/shapes"
export HOME="$work"
/usr/bin/python3 "$here/curve_shapes.py" "$folder" "$sizes"

# run NAME ARGS...: prints "seconds kilobytes" of one lomcli run.
run() {
  local log="$work/time.log"
  /usr/bin/time -v timeout "$limit" "$bin/lomcli" "$@" > "$work/out.log" 2> "$log"
  if grep -q "Command exited with non-zero status 124" "$log"; then
    echo ">$limit 0"
    return
  fi
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = p[n] + (n > 1 ? 60 * p[n - 1] : 0) + (n > 2 ? 3600 * p[n - 2] : 0) }
              /Maximum resident set size/ { kb = $2 }
              END { printf "%.3f %d\n", s, kb }' "$log"
}

# The layer the CIF layer L1 becomes in lomcli (the first free index).
layer=0

printf "%-8s %7s %9s %9s %9s %9s %9s %10s %8s %6s %6s %6s\n" shape vertices fracture emk mann gerber gbr-mm "klayout ms" "peak MB" \
  "x fr" "x emk" "x kl"
for kind in $kinds; do
  files=""
  if [ "$kind" = rings ]; then
    files="$folder/rings-100.cif $folder/rings-600.cif"
  else
    for n in ${sizes//,/ }; do files="$files $folder/$kind-$n.cif"; done
  fi
  prev=""
  for f in $files; do
    base=$(basename "$f" .cif)
    vertices=$(grep -o "P [^;]*" "$f" | awk '{ n += (NF - 1) / 2 } END { print n }')
    peak=0
    line=""
    for job in fracture emk mann gerber gerbermm; do
      case $job in
        fracture) r=$(run fracture "$f" "$work/out.cif" --layer $layer) ;;
        emk) r=$(run export "$f" "$work/out.emk" --layer $layer --type emk) ;;
        mann) r=$(run export "$f" "$work/out.man" --layer $layer --type mann) ;;
        gerber) r=$(run export "$f" "$work/out.gbr" --layer $layer --type gerber) ;;
        gerbermm) r=$(run export "$f" "$work/out.gbr" --layer $layer --type gerber --opt Units=MM --opt Decimals=6) ;;
      esac
      line="$line ${r% *}"
      kb=${r#* }
      [ "$kb" -gt "$peak" ] && peak=$kb
    done
    kl=$(klayout -b -r "$here/klayout_trapezoids.py" -rd input="$f" 2>/dev/null | awk '/^klayout/ { print $2 }')
    set -- $line
    now="$vertices $1 $2 $kl"
    exps=$(echo "$prev $now" | awk 'NF == 8 && $1 > 0 && $5 > $1 {
        r = log($5 / $1)
        for (k = 2; k <= 4; ++k) {
          if ($k + 0 > 0 && $(k + 4) + 0 > 0 && $k !~ />/ && $(k + 4) !~ />/) printf " %6.2f", log($(k + 4) / $k) / r
          else printf " %6s", "-"
        }
        next }
      { printf " %6s %6s %6s", "-", "-", "-" }')
    printf "%-8s %7d %9s %9s %9s %9s %9s %10s %8d%s\n" "${base%-*}" "$vertices" $line "${kl:--}" $((peak / 1024)) "$exps"
    [ "$kind" = rings ] || prev=$now
  done
done
