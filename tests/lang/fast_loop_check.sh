#!/bin/sh
# Runs every language test script twice: once as the tests run it (no
# reporter: the run loop's decoded form runs it) and once with a time-out far
# away (a reporter watches the run: the plain loop runs every instruction).
# Standard output, standard error and the exit code must be the same, save
# the reporter's "Switching to" lines.
#
#   fast_loop_check.sh RUNNER SOURCE_DIR WORK_DIR
runner=$1 src=$2 work=$3
status=0
rm -rf "$work"
mkdir -p "$work"
strip_switches() { grep -v '^         Switching to ' "$1" || true; }
for script in "$src"/*.tr; do
  name=$(basename "$script" .tr)
  args=""
  [ -f "$src/$name.args" ] && args=$(cat "$src/$name.args")
  for mode in fast plain; do
    dir="$work/$name.$mode"
    mkdir -p "$dir"
    cp "$script" "$dir/"
    [ -d "$src/$name.files" ] && cp -r "$src/$name.files/." "$dir/"
    extra=""
    [ $mode = plain ] && extra="--timeout 100000"
    # shellcheck disable=SC2086 # the arguments are words
    (cd "$dir" && HOME="$dir" BRANTEL_USERDIR="$dir" "$runner" $extra $args "$name.tr" >out 2>err)
    echo $? >"$dir/exit"
    strip_switches "$dir/out" >"$dir/out.cmp"
  done
  for part in out.cmp err exit; do
    if ! cmp -s "$work/$name.fast/$part" "$work/$name.plain/$part"; then
      echo "$name: $part differs between the decoded and the plain run loop"
      diff "$work/$name.fast/$part" "$work/$name.plain/$part" | head -20
      status=1
    fi
  done
done
[ $status = 0 ] && echo "all scripts agree"
exit $status
