#!/bin/sh
# The material table in the XML and XHTML formats is well-formed and valid as
# xmllint reads it (no network: the DTD of the XHTML page comes from the local
# catalogue). The Java kind, with javac and jar at hand, archives an applet
# that holds the table; with a compiler that fails it warns and leaves no
# archive. Usage: material_table_check.sh TRELLIS_RUN WORK_FOLDER SOURCE_FOLDER
runner=$1
work=$2
source=$3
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

# The Java kind against a stand-in of the applet library in the target folder.
if command -v javac >/dev/null 2>&1 && command -v jar >/dev/null 2>&1 && command -v unzip >/dev/null 2>&1; then
  target="$work/applets"
  mkdir -p "$target" "$work/stub" || exit 1
  javac -nowarn -Xlint:none -d "$work/stub" "$source"/lib/html/tests/btlib/*.java || exit 1
  jar cf "$target/btlib.jar" -C "$work/stub" btlib || exit 1
  printf 'material M { }\nsys::showMaterialTable("~/table.java", "Java");\n' > "$work/java.tr"
  printf 'java.tgtdir=%s\n' "$target" > "$work/bt.ini"
  err=$(cd "$work" && HOME="$work" "$runner" java.tr 2>&1 >/dev/null)
  [ -z "$err" ] || { echo "Java: $err"; status=1; }
  if [ -f "$target/javagen.jar" ]; then
    unzip -p "$target/javagen.jar" 'javagen*.class' | grep -a -q "Material property" ||
      { echo "Java: the applet lacks the table"; status=1; }
  else
    echo "Java: no applet archive"; status=1
  fi
  rm -f "$target/javagen.jar"
  printf 'java.tgtdir=%s\njava.javac=/bin/false\n' "$target" > "$work/bt.ini"
  err=$(cd "$work" && HOME="$work" "$runner" java.tr 2>&1 >/dev/null)
  echo "$err" | grep -q "Cannot write the material table to ~/table.java" ||
    { echo "Java with a failing compiler: $err"; status=1; }
  [ ! -f "$target/javagen.jar" ] || { echo "Java with a failing compiler left an applet"; status=1; }
  rm -f "$work/bt.ini"
fi
exit $status
