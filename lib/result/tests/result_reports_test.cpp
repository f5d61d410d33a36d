// Result reports into plain-text outputs: the one-dimensional table (axis
// prefix and scale, heading by component and unit), the scalar values by
// element type and component, the two-dimensional table's shape, the flat
// list of three dimensions with its separators, and the component limit.
#include <gtest/gtest.h>

#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "result/resultmatrixnd.h"
#include "result/resultreport.h"
#include "result/tests/report_fixtures.h"

namespace {

// The report of result for a component into a fresh memory output of the
// flavour Output (column-padded plain text unless told otherwise).
template <class Output = txtTextOutputNoTab>
std::string report(btResult& result, uint32_t component, bool* answer = nullptr) {
  txtStringOutputStream stream(0);
  Output out(&stream);  // read before it goes: a text output ends its line then
  const bool written = result.writeReport(out, component);
  if (answer) *answer = written;
  return stream.text();
}

// A text padded with blanks to the width of a column of the table.
std::string cell(const std::string& text, size_t width = 32) { return text + std::string(width - text.size(), ' '); }

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

TEST(ResultReports, OneDimensionalTable) {
  btResArrayItemSub<double> item = voltsOverTime();
  const std::string rows = cell("0") + "1.5\n" + cell("1") + "-2.25\n" + cell("2") + "1e-07\n";
  EXPECT_EQ(report(item, 0), cell("time [ms]") + "value [V]\n" + rows);
  // Other components leave the name out; a double gives its value for any.
  EXPECT_EQ(report(item, 1), cell("time [ms]") + " [V]\n" + rows);

  // An index axis takes no prefix and no scale, and has no symbol.
  item.axis(0)->unit = btUnit::Index;
  EXPECT_EQ(report(item, 0), cell("time") + "value [V]\n" + cell("0") + "1.5\n" + cell("0.001") + "-2.25\n" +
                                 cell("0.002") + "1e-07\n");

  // An axis without values gets no prefix, even from its unit's default.
  item.axis(0)->assign(btResult::Axis(0, btUnit::Length, "x"));
  EXPECT_EQ(report(item, 0), cell("x [m]") + "value [V]\n");
}

TEST(ResultReports, HeadingsByElementType) {
  struct Case {
    const char* name;
    btResult* result;
    uint32_t component;
    const char* heading;
  } cases[] = {
      {"length default prefix", new btResArrayItemSub<double>(1, "", btUnit::Length), 0, "value [um]"},
      {"complex phase in radian", new btResArrayItemSub<std::complex<double>>(1, "", btUnit::Volt), 3, "arg [rad]"},
      {"complex magnitude", new btResArrayItemSub<std::complex<double>>(1, "", btUnit::Volt), 2, "norm [V]"},
      {"point y", new btResArrayItemSub<shapePoint>(1, "", btUnit::Meter), 1, "y [m]"},
      {"text, no name", new btResArrayItemSub<strLabelSize<768>>(1, "", btUnit::Volt), 0, " [V]"},
      {"index unit, no symbol", new btResArrayItemSub<int32_t>(1, "", btUnit::Index), 0, "value"},
  };
  for (const Case& c : cases) {
    c.result->axis(0)->unit = btUnit::Index;
    const std::string text = report<txtTextOutput>(*c.result, c.component);
    EXPECT_EQ(split(split(text, '\n')[0], '\t').at(1), c.heading) << c.name;
    delete c.result;
  }
}

TEST(ResultReports, ScalarValuesByComponent) {
  btResItemSub<double> real(2.5, "r", btUnit::Volt);
  bool answer = false;
  EXPECT_EQ(report(real, 999, &answer), "2.5\n");
  EXPECT_TRUE(answer);
  EXPECT_EQ(report(real, 1000, &answer), "");
  EXPECT_FALSE(answer);

  btResItemSub<std::complex<double>> z({3.0, 4.0}, "z", 0);
  const char* parts[] = {"3\n", "4\n", "5\n", "0.927295\n", "0\n"};
  for (uint32_t c = 0; c < 5; ++c) EXPECT_EQ(report(z, c), parts[c]) << c;

  btResItemSub<strLabelSize<768>> text(strLabelSize<768>("12.5abc"), "t", 0);
  EXPECT_EQ(report(text, 0), "12.5\n");
  btResItemSub<lowTime> date;
  EXPECT_EQ(report(date, 0), "0\n");
  btResItemSub<shapePoint> point(shapePoint{3, 4}, "p", 0);
  EXPECT_EQ(report(point, 2), "5\n");
}

TEST(ResultReports, TwoDimensionalTable) {
  btResMatrixItemSub<int32_t> matrix(2, 3, "m", btUnit::Volt);
  for (int32_t k = 0; k < 6; ++k) matrix.elements.get(static_cast<uint32_t>(k)) = 10 * k;
  matrix.axis(1)->unit = btUnit::Length;
  for (uint32_t j = 0; j < 3; ++j) matrix.axis(1)->get(j) = 1000.0 * (j + 1);  // 1 .. 3 mm
  const std::vector<std::string> lines = split(report<txtTextOutput>(matrix, 0), '\n');
  // Both axis descriptions, each on its line, then the table.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], " [None]");
  EXPECT_EQ(lines[1], " [mm]");
  const std::vector<std::vector<std::string>> table = {
      {"", "1", "2", "3"}, {"0", "0", "10", "20"}, {"1", "30", "40", "50"}};
  for (size_t row = 0; row < 3; ++row) EXPECT_EQ(split(lines[2 + row], '\t'), table[row]) << row;
}

TEST(ResultReports, FlatListOfThreeDimensions) {
  btResMatrix3DItemSub<double> cube = lengthCube();
  const std::string text = report<txtTextOutput>(cube, 0);
  EXPECT_NE(text.find("x [mm]\n0.0005\t2.5\t\n"), std::string::npos) << text;
  // After the axes: each element followed by its separator.
  const std::string elements = text.substr(text.rfind("\t\n") + 2);
  std::string expected;
  for (uint32_t i = 0; i < cube.elements.count(); ++i) {
    expected += std::to_string(i) + (i % 100 == 0 ? "\n\t" : "\t");
  }
  EXPECT_EQ(elements, expected);
  bool answer = true;
  EXPECT_EQ(report(cube, 1000, &answer), "");
  EXPECT_FALSE(answer);
}

// A unit kind the table does not know stops the report part way.
TEST(ResultReports, UnknownUnitRaises) {
  btResArrayItemSub<double> item = voltsOverTime();
  item.unit = 99;
  txtStringOutput out(0);
  EXPECT_THROW(item.writeReport(out, 0), stdError_Range);
  EXPECT_NE(std::string(out.text()).find("time [ms]"), std::string::npos);
}

}  // namespace
