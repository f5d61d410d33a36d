// Result reports judged by xmllint: into an XML output the document is
// well-formed (xmllint prints nothing; it exits 0 even after recoverable
// errors, so its output is the verdict), a 2 x 2 x 30 item gives 120 "data"
// elements, and the separators after the elements are "\n\t" after elements
// 0 and 100 and "\t" after every other one; into an XHTML file with style
// sheets the tables of one and two dimensions make a well-formed page with its
// DTD's entities. Skips when xmllint (or, for the page, the XHTML DTDs) is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "data/tests/temp_userdir.h"
#include "data/txtreadyoutputs.h"
#include "html/txthtmloutput.h"
#include "result/tests/report_fixtures.h"

namespace {

// Runs a command; answers its standard output and error together.
std::string shell(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return "(not run)";
  std::string text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

bool haveXmllint() { return shell("command -v xmllint >/dev/null && echo yes") == "yes\n"; }

// The reports of results, one after the other, as an XML document "report".
template <class... R>
std::string xmlDocument(R&... results) {
  txtStringOutputStream stream(0);
  txtXmlOutput xml(&stream);
  xml.documentOpen("report");
  (results.writeReport(xml, 0), ...);
  xml.xmlClose();
  return stream.text();
}

std::string saved(const TempUserDir& user, const std::string& text) {
  const std::string path = user.file("report.xml");
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(ResultReportsXml, WellFormedWithEveryElementAndSeparator) {
  if (!haveXmllint()) GTEST_SKIP() << "xmllint not installed";
  TempUserDir user;
  btResMatrix3DItemSub<double> cube = lengthCube();
  btResArrayItemSub<double> line = voltsOverTime();
  btResMatrixItemSub<double> matrix(2, 3, "m", btUnit::Volt);
  const std::string document = xmlDocument(cube, line, matrix);
  const std::string path = saved(user, document);
  EXPECT_EQ(shell("xmllint --noout '" + path + "'"), "") << document;
  EXPECT_EQ(shell("xmllint --xpath 'count(//report/array/data)' '" + path + "'"), "120\n");
  EXPECT_EQ(shell("xmllint --xpath 'normalize-space(/report/Axis-info[1]/Axis-data[1]/description)' '" + path + "'"),
            "x [mm]\n");

  // What follows each element's end tag and its line end: the separator, then
  // the indent of the next tag.
  const std::string end = "</data>\n";
  size_t at = 0;
  for (uint32_t i = 0; i < 120; ++i) {
    at = document.find(end, at);
    ASSERT_NE(at, std::string::npos) << i;
    at += end.size();
    const std::string separator = i % 100 == 0 ? "\n\t" : "\t";
    EXPECT_EQ(document.compare(at, separator.size(), separator), 0) << i;
    EXPECT_EQ(document.find_first_not_of(' ', at + separator.size()), document.find('<', at)) << i;
  }
}

// The DTDs come from w3c-sgml-lib through the XML catalog, never the network.
bool haveXhtmlDtds() { return shell("test -f /usr/share/xml/w3c-sgml-lib/schema/dtd/REC-xhtml1-20020801/xhtml1-transitional.dtd && echo yes") == "yes\n"; }

TEST(ResultReportsXml, TablesMakeAWellFormedXhtmlPage) {
  if (!haveXmllint() || !haveXhtmlDtds()) GTEST_SKIP() << "xmllint or the XHTML DTDs (w3c-sgml-lib) not installed";
  TempUserDir user;
  btResArrayItemSub<double> line = voltsOverTime();
  btResMatrixItemSub<double> matrix(2, 3, "m <&>", btUnit::Volt);
  matrix.axis(1)->label = "a < b & c";
  {
    txtFileCssHtmlOutput page("~/report.html", "w");
    page.documentOpen("Result report");
    line.writeReport(page, 0);
    matrix.writeReport(page, 0);
  }
  const std::string path = user.file("report.html");
  EXPECT_EQ(shell("xmllint --noout --loaddtd --nonet '" + path + "'"), "") << shell("cat '" + path + "'");
  EXPECT_EQ(shell("xmllint --loaddtd --nonet --xpath 'count(//*[local-name()=\"table\"])' '" + path + "'"), "2\n");
}

// Column groups of every table kind, with and without the table flag, by
// width and by column class: the page stays well-formed and valid, one col
// element per column.
TEST(ResultReportsXml, ColumnGroupsKeepTheXhtmlPageWellFormed) {
  if (!haveXmllint() || !haveXhtmlDtds()) GTEST_SKIP() << "xmllint or the XHTML DTDs (w3c-sgml-lib) not installed";
  TempUserDir user;
  int32_t columns = 0;
  {
    txtFileCssHtmlOutput page("~/columns.html", "w");
    page.documentOpen("Column groups");
    for (int32_t kind = 0; kind <= 2; ++kind)
      for (bool flag : {false, true})
        for (bool styled : {false, true}) {
          page.tableOpen(kind, true, flag);
          page.setColumnWidth(0, 20).setColumnWidth(1, 0).setColumnWidth(2, 45);
          if (styled)
            for (int32_t column = 0; column < 3; ++column) page.currentTable().columnStyles[column] = column + 1;
          page.tableBegin();
          page.newRow();
          page.cell("a").cell("b").cell("c");
          page.tableClose();
          columns += 3;
        }
  }
  const std::string path = user.file("columns.html");
  EXPECT_EQ(shell("xmllint --noout --loaddtd --nonet '" + path + "'"), "") << shell("cat '" + path + "'");
  EXPECT_EQ(shell("xmllint --loaddtd --nonet --xpath 'count(//*[local-name()=\"col\"])' '" + path + "'"),
            std::to_string(columns) + "\n");
  EXPECT_EQ(shell("xmllint --loaddtd --nonet --xpath 'count(//*[local-name()=\"col\"][@width=\"45\"])' '" + path + "'"),
            "6\n");
}

}  // namespace
