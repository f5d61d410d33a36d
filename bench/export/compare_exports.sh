#!/bin/sh
# Byte comparison of the fractured exports of two builds over random
# layouts: compare_exports.sh OLD_BIN_DIR NEW_BIN_DIR [SEEDS] [SHAPES]
# (each folder holds bench_export_files). Prints one line per differing
# file and exits 1 when any differs.
set -u
old=$1 new=$2 seeds=${3:-"1 2 3 4 5"} shapes=${4:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work"
status=0
for seed in $seeds; do
  for side in old new; do
    dir="$work/$side"
    rm -rf "$dir" && mkdir -p "$dir"
    bin=$old; [ "$side" = new ] && bin=$new
    "$bin/bench_export_files" "$dir" "$seed" "$shapes" | sed "s|$dir/||" > "$work/$side.log"
    (cd "$dir" && md5sum *) > "$work/$side.sums"
  done
  if cmp -s "$work/old.log" "$work/new.log" && cmp -s "$work/old.sums" "$work/new.sums"; then
    echo "seed $seed: $(wc -l < "$work/new.sums") files identical"
  else
    echo "seed $seed: DIFFERENT"
    diff "$work/old.log" "$work/new.log"
    diff "$work/old.sums" "$work/new.sums"
    status=1
  fi
done
exit $status
