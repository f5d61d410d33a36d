#!/bin/sh
# Runs every language test script three times: as the tests run it (no
# reporter: the run loop's decoded form runs it), with a reporter of the
# position markers alone (a time-out far away, the host's kind: the decoded
# form with the markers passed one by one) and with a reporter asked at
# every instruction (the plain loop). Standard output, standard error and
# the exit code must be the same, save the reporter's "Switching to" lines
# in the run without one; the two reporters must be given the same
# positions, in the same order.
#
#   fast_loop_check.sh RUNNER SOURCE_DIR WORK_DIR
runner=$1 src=$2 work=$3
status=0
rm -rf "$work"
mkdir -p "$work"
strip_switches() { grep -v '^         Switching to ' "$1" || true; }
# compare NAME PART MODE MODE
compare() {
  if ! cmp -s "$work/$1.$3/$2" "$work/$1.$4/$2"; then
    echo "$1: $2 differs between the $3 and the $4 run"
    diff "$work/$1.$3/$2" "$work/$1.$4/$2" | head -20
    status=1
  fi
}
for script in "$src"/*.tr; do
  name=$(basename "$script" .tr)
  args=""
  [ -f "$src/$name.args" ] && args=$(cat "$src/$name.args")
  for mode in decoded markers plain; do
    dir="$work/$name.$mode"
    mkdir -p "$dir"
    cp "$script" "$dir/"
    [ -d "$src/$name.files" ] && cp -r "$src/$name.files/." "$dir/"
    positions="$work/$name.$mode.positions"
    extra=""
    [ $mode = markers ] && extra="--timeout 100000 --positions $positions"
    [ $mode = plain ] && extra="--timeout 100000 --every-instruction --positions $positions"
    # shellcheck disable=SC2086 # the arguments are words
    (cd "$dir" && HOME="$dir" BRANTEL_USERDIR="$dir" "$runner" $extra $args "$name.tr" >out 2>err)
    echo $? >"$dir/exit"
    strip_switches "$dir/out" >"$dir/out.cmp"
    # Included files are named by their paths in the run's own folder. A
    # script that does not compile, or is only listed, gives none.
    : >"$dir/positions"
    [ -f "$positions" ] && sed "s|$dir|.|g" "$positions" >"$dir/positions"
  done
  # A run that the script's own time-out ends passes as many positions as
  # the time allows: the shorter list must begin the longer one.
  m="$work/$name.markers/positions" p="$work/$name.plain/positions"
  n=$(cat "$m" "$p" | wc -l)
  case " $args " in *" --timeout "*) n=$(wc -l <"$m"); [ "$(wc -l <"$p")" -lt "$n" ] && n=$(wc -l <"$p") ;; esac
  head -n "$n" "$m" >"$m.cmp"
  head -n "$n" "$p" >"$p.cmp"
  for part in out.cmp err exit; do compare "$name" $part decoded plain; done
  for part in out err exit positions.cmp; do compare "$name" $part markers plain; done
  # The lists of a long run are large: only those that differ are kept.
  rm -f "$work/$name".*.positions
  cmp -s "$m.cmp" "$p.cmp" && rm -f "$m" "$p" "$m.cmp" "$p.cmp"
done
[ $status = 0 ] && echo "all scripts agree"
exit $status
