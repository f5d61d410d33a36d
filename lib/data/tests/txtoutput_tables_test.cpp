// Tables of the text output: tab-separated and space-padded cells, spans,
// column widths, the default table, nested tables and rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/txtreadyoutputs.h"
#include "test_support.h"

namespace {

// A plain tab-separated output over a memory stream.
struct TabOutput {
  // Must stay declared before out, which takes its address: members are built in this order and
  // destroyed in reverse, so the stream outlives its user.
  txtStringOutputStream stream{0};
  txtTextOutput out{&stream};
  std::string text() const { return stream.text(); }
};

TEST(TxtTables, TabSeparatedRowsAndNesting) {
  TabOutput t;
  // The list of widths ends with 0 and the lists of cell texts with nullptr. A missing end mark
  // would make the call read past its arguments.
  t.out.tableOpenWidths(0, 6, 4, 0);
  t.out.headerRow("a", "bb", nullptr);
  t.out.bodyRow("ccc", "d", nullptr);
  t.out.newRow();
  t.out.cell("outer");
  // Opened inside the cell "outer", so the nested table's first row continues on that line. Its
  // second row starts a new line with a tab that stands for the outer column: "outerin1", then a
  // tab and "in2".
  t.out.tableOpenWidths(0, 5, 0);
  t.out.newRow();
  t.out.cell("in1");
  t.out.newRow();
  t.out.cell("in2");
  t.out.tableClose();
  t.out.tableClose();
  EXPECT_EQ(t.text(), "a\tbb\nccc\td\nouterin1\n\tin2\n\n");
  // One settings entry remains when no table is open, so the count returns to 1 and not to 0.
  EXPECT_EQ(t.out.tableCount(), 1u);
}

struct PaddingCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table below cannot capture anything.
  void (*fill)(txtOutput&);
  const char* expected;
};

// Padding goes between cells and not after the last one. A text that fills or exceeds its column
// still gets one space, so neighbours stay apart.
const PaddingCase kPadding[] = {
    {"short cell padded to its width", [](txtOutput& o) { o.cell("abc").cell("x"); }, "abc       x"},
    {"cell as long as its column", [](txtOutput& o) { o.cell("0123456789").cell("x"); }, "0123456789 x"},
    {"cell longer than its column", [](txtOutput& o) { o.cell("0123456789ABC").cell("x"); }, "0123456789ABC x"},
    {"widths set by the table",
     [](txtOutput& o) {
       // With widths 6 and 4, "a" gets five spaces and "bb" gets two.
       o.tableOpenWidths(0, 6, 4, 0);
       o.headerRow("a", "bb", "c", nullptr);
       o.bodyRow("ccc", "d", "e", nullptr);
       o.tableClose();
     },
     "a     bb  c\nccc   d   e\n"},
    {"spanning cell: 4 spaces from then on",
     [](txtOutput& o) {
       o.cell("abc");
       // "abc" is already written when the span is set, yet four spaces follow it instead of the
       // seven that would fill its column.
       o.setCellSpan(2, 0);
       o.cell("de").cell("f");
     },
     "abc    de        f"},
    {"span cleared with the last table",
     [](txtOutput& o) {
       o.setCellSpan(3, 0);
       // No table was opened here. The call still writes a line end and drops the span, so "abc"
       // is padded to ten again.
       o.tableClose();
       o.cell("abc").cell("x");
     },
     "\nabc       x"},
    {"int, unsigned and real cells",
     [](txtOutput& o) {
       // "%6.2f" makes "  3.14", so eleven spaces follow the 7: nine of padding and two from the
       // format. A null format and "%s" both give the plain number.
       o.cellInt(-7).cellUnsigned(7u).cellReal("%6.2f", 3.14159).cellReal(nullptr, 0.5).cellReal("%s", 2.5);
     },
     "-7        7           3.14    0.5       2.5"},
    {"bold and field cells",
     [](txtOutput& o) {
       o.boldCell("B");
       o.plainField("p", "f", true);
     },
     "B         p"},
};

TEST(TxtTables, NoTabPadsColumns) {
  for (const PaddingCase& c : kPadding) {
    SCOPED_TRACE(c.name);
    // Widths and spans stay with an output, so each case starts on a new one.
    txtStringOutput out(0);
    c.fill(out);
    EXPECT_EQ(out.text(), std::string(c.expected));
  }
}

struct SpanCase {
  int32_t requested;
  int32_t stored;
  bool spanned;
};

TEST(TxtTables, SpansAreClamped) {
  // Spans are held within 1 to 1000, and a cell counts as spanned from 2 on.
  for (SpanCase c : {SpanCase{0, 1, false}, SpanCase{-3, 1, false}, SpanCase{1, 1, false},
                     SpanCase{5000, 1000, true}, SpanCase{2, 2, true}}) {
    SCOPED_TRACE(c.requested);
    txtOutputNoppes out;
    out.setCellSpan(c.requested, 2);
    EXPECT_EQ(out.currentTable().span, c.stored);
    EXPECT_EQ(out.currentTable().hAlign, 2);
    EXPECT_EQ(out.spanned(), c.spanned);
    // Closing the cell restores span and alignment, so both hold for a single cell.
    out.cellClose();
    EXPECT_EQ(out.currentTable().span, 1);
    EXPECT_EQ(out.currentTable().hAlign, 0);
  }
}

TEST(TxtTables, ColumnIndexOutsideTheWidthsChangesOnlyTheCount) {
  txtOutputNoppes out;
  out.tableOpen(0);
  // This has to be a copy: with a reference, memcmp below would compare the widths with
  // themselves.
  const txtOutput::tableSettings before = out.currentTable();
  // Indexes start at 0 and the last width is 99. Index 100 therefore raises the count to 101 but
  // stores no width.
  out.setColumnWidth(100, 55);
  EXPECT_EQ(out.currentTable().columnCount, 101);
  EXPECT_EQ(std::memcmp(before.widths, out.currentTable().widths, sizeof before.widths), 0);
  out.setColumnWidth(99, 55);
  EXPECT_EQ(out.currentTable().widths[99], 55);
  out.setColumnWidth(2147483647, 1);  // no overflow
  // A negative index must not reach the array either; the first width keeps its default of 8.
  out.setColumnWidth(-4, 1);
  EXPECT_EQ(out.currentTable().widths[0], 8);
}

TEST(TxtTables, CellOutsideATableOpensTheTenColumnDefault) {
  txtOutputNoppes out;
  EXPECT_EQ(out.tableCount(), 1u);
  out.cell("x");
  ASSERT_EQ(out.tableCount(), 2u);
  const txtOutput::tableSettings& table = out.currentTable();
  EXPECT_EQ(table.columnCount, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(table.widths[i], 10) << i;
  // Columns beyond the ten keep the value of a fresh table, 8 for each column up to and including
  // their own: 8 x 11 = 88.
  EXPECT_EQ(table.widths[10], 88);
  EXPECT_EQ(table.cellIndex, 1);
  out.cell("y");
  EXPECT_EQ(out.tableCount(), 2u);  // opened once
  out.tableClose();
  EXPECT_EQ(out.tableCount(), 1u);
}

TEST(TxtTables, FreshTablesStartWithTheirDefaults) {
  txtOutputNoppes out;
  out.tableOpen(2, true, true);
  const txtOutput::tableSettings& table = out.currentTable();
  EXPECT_EQ(table.kind, 2);
  EXPECT_EQ(table.columnGroup, 1);
  EXPECT_EQ(table.widths[0], 8);
  EXPECT_EQ(table.widths[99], 800);
  EXPECT_EQ(table.span, 1);
  EXPECT_EQ(table.vAlign, 2);
  EXPECT_STREQ(txtOutput::cellStyleNames(), "Body\tHeader\tSubHeader\tGreen\tOrange\tRed\tBlue\tCyan\tMagenta\tYellow");
}

}  // namespace
