#!/bin/sh
# The material table in the XML and XHTML formats is well-formed and valid as
# xmllint reads it (no network: the DTD of the XHTML page comes from the local
# catalogue). Usage: material_table_check.sh TRELLIS_RUN WORK_FOLDER
runner=$1
work=$2
if ! command -v xmllint >/dev/null 2>&1; then
  echo "SKIPPED: xmllint is not installed"
  exit 0
fi
rm -rf "$work" && mkdir -p "$work" || exit 1
cat > "$work/table.tr" <<'SCRIPT'
material Cladding {
  material Core { RefractiveIndex(l, p) { return 3.2; } }
  material { PoissonRatio() { return 0.3; } }
}
material Substrate { }
sys::showMaterialTable("~/table.html", "CSSHTML");
sys::showMaterialTable("~/table.xml", "XML");
SCRIPT
(cd "$work" && HOME="$work" "$runner" table.tr) || exit 1
status=0
for file in table.html table.xml; do
  out=$(xmllint --noout --loaddtd --nonet "$work/$file" 2>&1)
  if [ -n "$out" ]; then
    echo "$file: $out"
    status=1
  fi
done
grep -q "^  Core</td>" "$work/table.html" || { echo "the nested material is not indented"; status=1; }
grep -q "^  __ano_mat</td>" "$work/table.html" || { echo "the anonymous material is missing"; status=1; }
exit $status
