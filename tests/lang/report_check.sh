#!/bin/sh
# The script report of report.spt as XHTML (csshtml), HTML and XML: xmllint
# reads each page without a complaint, the table has the cells written, and
# text with markup characters and quotes arrives escaped.
# Usage: report_check.sh TRELLIS_RUN SCRIPT WORK_FOLDER
runner=$1
script=$2
work=$3
if ! command -v xmllint >/dev/null 2>&1; then
  echo "SKIPPED: xmllint is not installed"
  exit 0
fi
status=0
for type in csshtml html xml; do
  dir="$work/$type"
  rm -rf "$dir" && mkdir -p "$dir" || exit 1
  sed "s/\"csshtml\"/\"$type\"/" "$script" > "$dir/report.spt"
  printf 'report.cell=a<b & "c"\nreport.hidden=x" onclick="y\n' > "$dir/bt.ini"
  (cd "$dir" && HOME="$dir" BRANTEL_USERDIR="$dir" "$runner" --level 4 report.spt) || { echo "$type: run failed"; status=1; continue; }
  page="$dir/rep.html"
  case $type in
    csshtml) out=$(xmllint --noout --loaddtd --nonet "$page" 2>&1) ;;
    html) out=$(xmllint --html --noout "$page" 2>&1 | grep -i "error") ;;
    xml) out=$(xmllint --noout "$page" 2>&1) ;;
  esac
  if [ -n "$out" ]; then
    echo "$type: $out"
    status=1
  fi
  [ "$type" = xml ] && continue
  cells=$(grep -o "<td" "$page" | wc -l)
  [ "$cells" -eq 7 ] || { echo "$type: $cells cells instead of 7"; status=1; }
  grep -Eq 'a&lt;b( |&nbsp;)&amp;( |&nbsp;)&quot;c&quot;' "$page" || { echo "$type: the cell text is not escaped"; status=1; }
  grep -q 'VALUE="x&quot; onclick=&quot;y"' "$page" || { echo "$type: the hidden value left its attribute"; status=1; }
done
exit $status
