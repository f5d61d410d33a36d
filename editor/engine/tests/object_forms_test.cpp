// The property dialogs' texts: filled from records, read back into working
// copies, with the number message and the stated defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/layout.h"
#include "database/record_views.h"
#include "database/symbol.h"
#include "engine/object_forms.h"
#include "platform/messages.h"

namespace lom {
namespace {

// Each test edits a request's texts and reads them back into a copy of a record's words, so the
// symbol's own record stays as inserted. Typed lengths are in units of 1000 stored ones: "5"
// stands for 5000.
class ObjectForms : public ::testing::Test {
 protected:
  std::vector<ObjectRecord> Copy(const ObjectRecord* r) { return {r, r + RecordLength(r)}; }
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  Layout layout;
  SymbolDescription& main = *layout.MainSymbol();
};

// The fields are parsed in order and written one by one, and the first bad text stops the read. A
// false return therefore leaves the copy half updated: xmin is already 7000 while xmax still holds
// 5000. Corners are not sorted either, so xmax may end at -2000, left of xmin.
TEST_F(ObjectForms, RectangleRefusesBadNumberAndKeepsCornersAsTyped) {
  std::vector<ObjectRecord> work = Copy(main.InsertRectangle(0, 0, 5000, 3000, 1));
  RectanglePropsRequest q;
  FillRectangle(work.data(), q);
  EXPECT_EQ(q.xmax, "5");
  EXPECT_EQ(q.ymax, "3");
  q.xmin = "7";
  q.xmax = "abc";
  EXPECT_FALSE(ReadRectangle(q, work.data()));
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"'abc' is not a valid number"});
  EXPECT_EQ(messages.boxes[0].caption, "Error");
  EXPECT_EQ(Int(work.data(), 1), 7000);  // parsed before the bad one
  EXPECT_EQ(Int(work.data(), 3), 5000);
  q.xmax = "-2";  // left of corner 1: stored as typed
  EXPECT_TRUE(ReadRectangle(q, work.data()));
  EXPECT_EQ(Int(work.data(), 3), -2000);
}

// Starting at 30 degrees shows that unreadable angle text gives 0 and does not keep the old value.
// No message appears and the read succeeds, so the new length of 6500 is stored as well.
TEST_F(ObjectForms, BoxAngleThatIsNoNumberIsZero) {
  std::vector<ObjectRecord> work = Copy(main.InsertBox(0, 0, 4000, 2000, 30, 1));
  BoxPropsRequest q;
  FillBox(work.data(), q);
  EXPECT_EQ(q.angle, "30");
  q.angle = "x";
  q.length = "6.5";
  EXPECT_TRUE(ReadBox(q, work.data()));
  EXPECT_EQ(BoxView(work.data()).Angle(), 0);
  EXPECT_EQ(BoxView(work.data()).BoxLength(), 6500);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(ObjectForms, CircleRingAndArcWireReadInTableOrder) {
  std::vector<ObjectRecord> ring = Copy(main.InsertRing(1000, 2000, 5000, 1000, 3));
  RingPropsRequest q;
  FillRing(ring.data(), q);
  EXPECT_EQ(q.x + "," + q.y + "," + q.radius + "," + q.width, "1,2,5,1");
  q.width = "2.25";
  EXPECT_TRUE(ReadRing(q, ring.data()));
  EXPECT_EQ(RingView(ring.data()).Width(), 2250);

  std::vector<ObjectRecord> arc =
      Copy(main.InsertArcWire(0, 0, 10000, 0, 0, 10000, MakeArcWidthWord(500, 0, true), 1));
  ArcWirePropsRequest a;
  FillArcWire(arc.data(), a);
  a.width = "1";
  a.endStyle = 2;
  EXPECT_TRUE(ReadArcWire(a, arc.data()));
  const ArcWireView v(arc.data());
  EXPECT_EQ(v.Width(), 1000);
  EXPECT_EQ(v.EndStyle(), 2);
  EXPECT_TRUE(v.Clockwise());  // the direction bit is never changed
  a.width = "300000";          // 2^28 units or more do not fit the width bits
  // "300000" becomes 300000000 units, above the limit of 268435456, so the read is refused and the
  // 1000 from the previous read stays.
  EXPECT_FALSE(ReadArcWire(a, arc.data()));
  EXPECT_EQ(ArcWireView(arc.data()).Width(), 1000);
}

// Each read builds the matrix from the texts and does not multiply the old one: "200" is still a
// factor of 2 after three reads. While the lock is set, the typed "100" for y is ignored.
TEST_F(ObjectForms, ReferenceScaledWithTheLockCleared) {
  SymbolDescription* cell = layout.NewSymbol(1, "cell");
  cell->InsertRectangle(0, 0, 10, 10, 1);
  std::vector<ObjectRecord> work = Copy(main.InsertReferenceAt(1, 3000, 4000));
  SymbolPropsRequest q;
  FillReference(layout, &main, work.data(), q);
  EXPECT_EQ(q.symbol, "cell");
  EXPECT_EQ(q.xscale, "100");
  EXPECT_TRUE(q.lockAspect);
  EXPECT_EQ(q.x, "3");
  q.lockAspect = false;
  q.xscale = "200";
  q.yscale = "100";
  ReadReference(layout, q, work.data());
  EXPECT_EQ(ReferenceView(work.data()).Matrix(), (TransformMatrix{2, 0, 0, 1, 3000, 4000}));
  q.lockAspect = true;  // the y scale follows the x scale
  ReadReference(layout, q, work.data());
  EXPECT_EQ(ReferenceView(work.data()).Matrix(), (TransformMatrix{2, 0, 0, 2, 3000, 4000}));
  q.angle = "90";  // a quarter turn is exact
  ReadReference(layout, q, work.data());
  EXPECT_EQ(ReferenceView(work.data()).Matrix(), (TransformMatrix{0, 2, -2, 0, 3000, 4000}));
  // The symbol list never offers the edited symbol or one that contains it.
  SymbolPropsRequest inCell;
  // main already holds a reference to cell, so placing main, or cell itself, inside cell would
  // make the symbol contain itself.
  FillReference(layout, cell, work.data(), inCell);
  EXPECT_TRUE(std::find(inCell.symbols.begin(), inCell.symbols.end(), "cell") == inCell.symbols.end());
  EXPECT_TRUE(std::find(inCell.symbols.begin(), inCell.symbols.end(), main.Name()) == inCell.symbols.end());
}

class ArrayForm : public ObjectForms {
 protected:
  // The end points span count times spacing, not the distance from first to last element: 30000
  // for 3 columns and 20000 for 2 rows both give a spacing of 10000, shown as "10".
  void SetUp() override {
    layout.NewSymbol(1, "cell")->InsertRectangle(0, 0, 10, 10, 1);
    work = Copy(main.InsertArray(1, 0, 0, 30000, 0, 0, 20000, 3, 2, 1.0, 0.0));
    FillArray(layout, &main, work.data(), q);
  }
  std::vector<ObjectRecord> work;
  ArrayPropsRequest q;
};

TEST_F(ArrayForm, FillShowsCountsAndSpacings) {
  EXPECT_EQ(q.columns, "3");
  EXPECT_EQ(q.rows, "2");
  EXPECT_EQ(q.colSpacing, "10");
  EXPECT_EQ(q.rowSpacing, "10");
  EXPECT_EQ(q.size, "100");
  EXPECT_FALSE(q.mirror);
}

// A full turn is added or taken off: 270 - 360 = -90, 190 - 360 = -170 and -200 + 360 = 160, while
// 90 is already in range.
TEST_F(ArrayForm, AnglesComeIntoHalfATurn) {
  for (auto [typed, stored] : {std::pair{"270", -90.0}, {"190", -170.0}, {"-200", 160.0}, {"90", 90.0}}) {
    q.angle = typed;
    ASSERT_TRUE(ReadArray(layout, q, work.data()));
    EXPECT_DOUBLE_EQ(ArrayView(work.data()).Rotation(), stored) << typed;
  }
}

// A negative spacing is stored as a positive one from a shifted origin: (3 - 1) * -10000 = -20000.
// The columns still stand at -20000, -10000 and 0, so the array covers the same places.
TEST_F(ArrayForm, NegativeColumnSpacingMovesTheOrigin) {
  q.colSpacing = "-10";
  ASSERT_TRUE(ReadArray(layout, q, work.data()));
  const ArrayView v(work.data());
  EXPECT_EQ(v.OriginX(), -20000);
  EXPECT_EQ(v.ColumnEndX(), -20000 + 3 * 10000);
  EXPECT_EQ(v.ColumnEndY(), 0);
  EXPECT_EQ(v.RowEndY(), 20000);
}

TEST_F(ArrayForm, MirroredNegativeRowSpacingAndRotation) {
  q.mirror = true;
  q.rowSpacing = "-5";
  q.angle = "90";
  ASSERT_TRUE(ReadArray(layout, q, work.data()));
  const ArrayView v(work.data());
  EXPECT_EQ(v.OriginY(), 5000);  // moved by -(rows - 1) * r
  EXPECT_LT(v.Magnification(), 0);
  // Ends rotated a quarter turn about the origin.
  EXPECT_EQ(v.ColumnEndX(), 0);
  EXPECT_EQ(v.ColumnEndY(), 5000 + 30000);
  // Before the turn the row vector is (0, -10000): two rows of 5000, pointing down because of the
  // mirror. A quarter turn maps (x, y) to (-y, x), giving (10000, 0) from the origin at (0, 5000).
  EXPECT_EQ(v.RowEndX(), 10000);
  EXPECT_EQ(v.RowEndY(), 5000);
}

TEST_F(ArrayForm, RowsOrColumnsBelowOneAreRefused) {
  const std::vector<ObjectRecord> before = work;
  for (auto [rows, columns] : {std::pair{"0", "3"}, {"2", "-1"}}) {
    q.rows = rows;
    q.columns = columns;
    messages.Clear();
    EXPECT_FALSE(ReadArray(layout, q, work.data()));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"An array needs at least one row and one column"});
    EXPECT_EQ(work, before);
  }
  // Unreadable text does not refuse the form the way a count below one does: the read goes on and
  // returns true.
  q.rows = "many";  // the number message, the old count
  q.columns = "3";
  EXPECT_TRUE(ReadArray(layout, q, work.data()));
  EXPECT_EQ(ArrayView(work.data()).Rows(), 2);
}

TEST_F(ObjectForms, TextPlacementAndWireSettings) {
  std::vector<ObjectRecord> text(kTextChars + 2, 0);
  text[0] = MakeHeader(kTextChars + 2, 4, ObjectType::Text);
  // A quarter turn at scale 1.5, which the form has to split into angle 90 and scale 150.
  WriteMatrix(text.data(), kTextMatrix, {0, 1.5, -1.5, 0, 7000, 8000});
  Int(text.data(), kTextHeight) = 2000;
  TextPropsRequest q;
  FillText(text.data(), q);
  EXPECT_EQ(q.angle, "90");
  EXPECT_EQ(q.xscale, "150");
  EXPECT_EQ(q.x, "7");
  q.angle = "0";
  q.x = "1";
  q.height = "bad";
  ReadTextPlacement(q, text.data());
  EXPECT_EQ(ReadMatrix(text.data(), kTextMatrix), (TransformMatrix{1.5, 0, 0, 1.5, 1000, 8000}));
  EXPECT_EQ(Int(text.data(), kTextX), 1000);
  EXPECT_EQ(Int(text.data(), kTextHeight), 2000);

  WireSettingsRequest w;
  FillWireSettings(1500, 1, w);
  EXPECT_EQ(w.width, "1.5");
  int32_t width = 1500;
  int style = 1;
  w.width = "2";
  w.endStyle = 2;
  EXPECT_TRUE(ReadWireSettings(w, width, style));
  EXPECT_EQ(width, 2000);
  EXPECT_EQ(style, 2);
}

TEST(FontChooser, HeightStaysAtTheGlyphResolution) {
  LOGFONTA font = DefaultTextFont();
  font.lfHeight = kFontSampleHeight;
  TakeChosenFont(font, "DejaVu Serif", true, false);
  // The height set for the chooser's sample must not reach the stored font, so it is replaced by
  // -2048.
  EXPECT_EQ(font.lfHeight, -2048);
  EXPECT_STREQ(font.lfFaceName, "DejaVu Serif");
  EXPECT_EQ(font.lfWeight, 700);
}

}  // namespace
}  // namespace lom
