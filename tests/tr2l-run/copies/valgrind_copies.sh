#!/bin/sh
# valgrind_copies.sh TRELLIS_RUN TR2L_RUN SCRIPT WORK
# The copies of edge curves drawn through both runners under valgrind: no
# invalid read or write, no use of freed memory. Skips without valgrind.
trellis=$1 tr2l=$2 script=$3 work=$4
if ! command -v valgrind >/dev/null 2>&1; then
  echo "SKIPPED: valgrind is not installed"
  exit 0
fi
rm -rf "$work" && mkdir -p "$work/home" || exit 1
cp "$script" "$work/copies.tr" || exit 1
failures=0
check() {
  name=$1
  shift
  HOME="$work/home" timeout 600 valgrind -q --error-exitcode=99 --log-file="$work/$name.vg" "$@" \
    > "$work/$name.out" 2> "$work/$name.err"
  status=$?
  if [ $status = 99 ] || [ -s "$work/$name.vg" ]; then
    echo "FAIL: $name: valgrind found errors"
    head -40 "$work/$name.vg"
    failures=$((failures + 1))
  elif [ $status != 0 ]; then
    echo "FAIL: $name: exit $status"
    tail -5 "$work/$name.out" "$work/$name.err"
    failures=$((failures + 1))
  fi
}
check trellis-run "$trellis" --mask "$work/copies.tr"
check tr2l-run "$tr2l" --polygons "$script"
[ $failures -eq 0 ] || exit 1
echo "valgrind found nothing in the copies of edge curves"
