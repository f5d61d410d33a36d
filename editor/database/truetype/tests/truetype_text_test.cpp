// Texts made of glyph polygons, with fonts pinned to files of the image
// (DejaVu Sans, and Liberation Sans as Arial's twin) so the figures are the
// same on every machine.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "boolean/bool_engine.h"
#include "database/geometry.h"
#include "database/layer.h"
#include "database/layout.h"
#include "platform/messages.h"
#include "truetype/truetype_text.h"

namespace lom {
namespace {

// A face name longer than lfFaceName is cut to one character less than the field holds.
LOGFONTA Font(const char* face, int weight = 400, bool italic = false) {
  LOGFONTA f;
  std::strncpy(f.lfFaceName, face, sizeof f.lfFaceName - 1);
  f.lfWeight = weight;
  f.lfItalic = italic;
  return f;
}

// Starts inside out, so the first point sets all four sides; with no points it stays that way and
// its width must not be taken. The 64-bit sides let two 32-bit coordinates be subtracted without
// overflow.
struct Box {
  int64_t xmin = INT64_MAX, ymin = INT64_MAX, xmax = INT64_MIN, ymax = INT64_MIN;
};

// The glyph polygons that follow a text record.
std::vector<const ObjectRecord*> Glyphs(const ObjectRecord* text) {
  // These point into the symbol's own records, so the tests collect them after the last insertion
  // or change and hold a word index across insertions.
  std::vector<const ObjectRecord*> out;
  ForEachFollowingMember(text, [&](const ObjectRecord* m) { out.push_back(m); });
  return out;
}

Box BoxOf(const std::vector<const ObjectRecord*>& polys) {
  Box b;
  for (const ObjectRecord* r : polys) {
    // Measured from the points themselves, not from the box stored in the record.
    const int32_t* p = PolygonPoints(r);
    for (int i = 0; i < PolygonPointCount(r); ++i) {
      b.xmin = std::min<int64_t>(b.xmin, p[2 * i]), b.xmax = std::max<int64_t>(b.xmax, p[2 * i]);
      b.ymin = std::min<int64_t>(b.ymin, p[2 * i + 1]), b.ymax = std::max<int64_t>(b.ymax, p[2 * i + 1]);
    }
  }
  return b;
}

// Members are built in order: rec and guard come before engine, so messages are already being
// recorded when the engine is made, and guard is gone before rec is destroyed.
class TrueTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layout.SetLayer(std::make_unique<LayerDescription>(3, "", -1, -1, -1, -1, 0, 1));
    // The symbol belongs to layout, so s is good only as long as the fixture's layout.
    s = layout.MainSymbol();
  }
  RecordingMessages rec;
  ScopedMessages guard{&rec};
  Layout layout;
  SymbolDescription* s = nullptr;
  TBoolEngine engine;
  const LOGFONTA dejavu = Font("DejaVu Sans");
};

// Compares whole paths, so it passes only where these font files are installed at these places.
TEST(FontLookup, FaceWeightAndSlantPickTheFile) {
  const struct {
    LOGFONTA font;
    const char* file;
  } cases[] = {
      {Font("DejaVu Sans"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {Font("Arial"), "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
      {Font("Arial", 700), "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
      {Font("Arial", 400, true), "/usr/share/fonts/truetype/liberation/LiberationSans-Italic.ttf"},
  };
  for (const auto& c : cases) {
    const std::optional<FontFile> f = FindFontFile(c.font);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->path, c.file);
  }
}

TEST_F(TrueTypeTest, WordThreeCountsTheGlyphsAndASpaceOnlyMovesThePen) {
  ObjectRecord* ab = InsertTextWithGlyphs(*s, "AB", 2000000, 0, 0, 0, 3, dejavu, engine);
  ASSERT_NE(ab, nullptr);
  const uint32_t abAt = s->IndexOf(ab);
  ObjectRecord* spaced = InsertTextWithGlyphs(*s, "A B", 2000000, 0, 0, 0, 3, dejavu, engine);
  ASSERT_NE(spaced, nullptr);
  // The second insertion may have moved the records, so the first text is found again by its word
  // index.
  ab = s->RecordAt(abAt);
  const auto g1 = Glyphs(ab), g2 = Glyphs(spaced);
  EXPECT_EQ(Int(ab, kTextMembers), int32_t(g1.size()));
  EXPECT_EQ(Int(spaced, kTextMembers), int32_t(g2.size()));
  ASSERT_EQ(g1.size(), 2u);  // A and B, each hole-free in one outline
  ASSERT_EQ(g2.size(), 2u);
  for (const ObjectRecord* g : g2) {
    EXPECT_EQ(RecordLayer(g), 3);
    // Only the text record is selected on insertion; its glyph polygons follow it unselected.
    EXPECT_FALSE(IsSelected(g));
  }
  EXPECT_TRUE(IsSelected(spaced));
  // A blank moves the pen by 0.6 of the height: 0.6 * 2000000 = 1200000. The height is above
  // kSmallText, so nothing is scaled back and the shift is exact.
  EXPECT_EQ(BoxOf({g2[1]}).xmin - BoxOf({g1[1]}).xmin, 1200000);
  EXPECT_EQ(BoxOf({g2[0]}).xmin, BoxOf({g1[0]}).xmin);
  EXPECT_TRUE(rec.boxes.empty());
}

// A pen that would pass the coordinate range (once an overflow of 32 bits
// that folded the outline back) stops the text with a warning: "WW" at a
// height of 6e8, and 3,000 characters at 2e6 (blanks and glyphs alike).
TEST_F(TrueTypeTest, ThePenStopsAtTheEndOfTheCoordinateRange) {
  const struct {
    std::string text;
    // In the last case 3,000 blanks of 1200000 each would take the pen to 3.6e9, more than 32 bits
    // hold, so the run stops among the blanks and the second W is never reached.
    int32_t height;
  } cases[] = {{"WW", 600000000}, {std::string(1500, 'W') + std::string(1500, ' '), 2000000},
               {"W" + std::string(3000, ' ') + "W", 2000000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 4));
    // The recorder gathers messages across cases, and each case must give exactly one.
    rec.boxes.clear();
    ObjectRecord* t = InsertTextWithGlyphs(*s, c.text, c.height, 0, 0, 0, 3, dejavu, engine);
    ASSERT_NE(t, nullptr);
    const auto glyphs = Glyphs(t);
    EXPECT_EQ(Int(t, kTextMembers), int32_t(glyphs.size()));
    EXPECT_GE(glyphs.size(), 1u);
    EXPECT_LT(glyphs.size(), 1500u);
    for (const ObjectRecord* g : glyphs) {
      const Box b = BoxOf({g});
      // An outline folded back by an overflow would show up as a negative left side.
      EXPECT_GE(b.xmin, 0);
      EXPECT_LT(b.xmin, 1000000000);
    }
    // The run breaks off at the first advance out of range, so there is one warning per text, not
    // one per character left out.
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("reaches beyond the coordinate range"), std::string::npos);
  }
}

TEST_F(TrueTypeTest, TheLetterOHasItsHoleAndEIsAsHighAsTheText) {
  ObjectRecord* o = InsertTextWithGlyphs(*s, "O", 1000000, 0, 0, 0, 3, dejavu, engine);
  ASSERT_NE(o, nullptr);
  const auto glyphs = Glyphs(o);
  ASSERT_FALSE(glyphs.empty());
  const Box b = BoxOf(glyphs);
  const int32_t cx = int32_t((b.xmin + b.xmax) / 2), cy = int32_t((b.ymin + b.ymax) / 2);
  for (const ObjectRecord* g : glyphs) {
    // The middle of the O's bounds lies in its hole, so no polygon may cover it.
    EXPECT_FALSE(PointInPolygon(cx, cy, PolygonPoints(g), PolygonPointCount(g)));
    // A fiftieth of the width in from the left side, at mid height, lies in the stroke. If the O
    // comes as several polygons, not each of them holds that point, so the check is then waived.
    EXPECT_TRUE(PointInPolygon(int32_t(b.xmin + (b.xmax - b.xmin) / 50), cy, PolygonPoints(g),
                               PolygonPointCount(g)) || glyphs.size() > 1);
  }
  ObjectRecord* e = InsertTextWithGlyphs(*s, "E", 1000000, 0, 0, 0, 3, dejavu, engine);
  const Box eb = BoxOf(Glyphs(e));
  EXPECT_NEAR(double(eb.ymax - eb.ymin), 1000000, 1);
}

// Small texts are made at a larger height and scaled back about their place.
TEST_F(TrueTypeTest, SmallTextsAreMadeLargeAndScaledBack) {
  // Both are made at 50000000: 50000 * 1000 is scaled back by 0.001, and 500 * 100000 by 0.00001,
  // which covers both enlargements.
  for (int32_t height : {50000, 500}) {
    SCOPED_TRACE(height);
    ObjectRecord* e = InsertTextWithGlyphs(*s, "E", height, 7000, -3000, 0, 3, dejavu, engine);
    ASSERT_NE(e, nullptr);
    // The record carries the height asked for, not the enlarged one the glyphs were made at.
    EXPECT_EQ(Int(e, kTextHeight), height);
    const Box b = BoxOf(Glyphs(e));
    EXPECT_NEAR(double(b.ymax - b.ymin), height, 1);
    EXPECT_NEAR(double(b.ymin), -3000, height * 0.01 + 1);  // E stands on the base line
  }
}

// A damaged file's text of height zero or less (-120 um once overflowed the
// enlargement of small texts) keeps its record and draws no glyphs.
TEST_F(TrueTypeTest, ATextOfNoHeightKeepsItsRecordWithoutGlyphs) {
  for (int32_t height : {0, -500, -120000, INT32_MIN}) {
    SCOPED_TRACE(height);
    // The angle of 30 would call for a turn as well, but the bare record is returned before
    // enlargement, glyphs and turn.
    ObjectRecord* t = InsertTextWithGlyphs(*s, "Hi", height, 0, 0, 30, 3, dejavu, engine);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Int(t, kTextHeight), height);
    EXPECT_EQ(Int(t, kTextMembers), 0);
    EXPECT_TRUE(Glyphs(t).empty());
  }
}

TEST_F(TrueTypeTest, ATextThroughAMatrixEqualsOneScaledAndTurnedAfterwards) {
  const TransformMatrix m{0, 2, -2, 0, 0, 0};  // scale 2, a quarter turn
  ObjectRecord* viaMatrix = InsertTransformedText(*s, "Lo", 1000000, m, 3, dejavu, engine);
  ASSERT_NE(viaMatrix, nullptr);
  const uint32_t at = s->IndexOf(viaMatrix);
  // The default matrix leaves the text unscaled and unturned at the origin, so the two calls below
  // do separately what m does in one go.
  ObjectRecord* plain = CreateTransformedText(*s, "Lo", 1000000, TransformMatrix{}, 3, dejavu, engine);
  plain = s->ScaleObject(plain, 0, 0, 2, 2);
  plain = s->RotateObject(plain, 0, 0, 90);
  const auto a = Glyphs(s->RecordAt(at)), b = Glyphs(plain);
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) {
    // Equal lengths keep the word loop inside both records; it starts at the points, so the words
    // before them are not compared.
    ASSERT_EQ(RecordLength(a[k]), RecordLength(b[k]));
    for (uint32_t w = kPolygonPoints; w < RecordLength(a[k]); ++w)
      EXPECT_NEAR(Int(a[k], int(w)), Int(b[k], int(w)), 2);
  }
}

TEST_F(TrueTypeTest, WithoutTheLibraryNothingIsInsertedAndTheMessageShowsOnce) {
  // A selected object already in place shows that the refused insertions change neither the object
  // count nor the selection.
  const uint32_t r = s->IndexOf(s->InsertRectangle(0, 0, 10, 10, 3));
  s->SelectObject(s->RecordAt(r));
  s->UpdateSelection();
  // Drops anything recorded so far, so that only the messages of the engine made next are
  // compared.
  rec.Clear();
  TBoolEngine missing("lomnosuchbool.dll");
  EXPECT_EQ(InsertTextWithGlyphs(*s, "AB C", 1000000, 0, 0, 0, 3, dejavu, missing), nullptr);
  EXPECT_EQ(InsertTransformedText(*s, "AB", 1000000, TransformMatrix{}, 3, dejavu, missing), nullptr);
  // Both calls return at the IsLoaded check, before any character is converted, so neither adds a
  // message of its own.
  EXPECT_EQ(rec.Texts(), std::vector<std::string>{"Unable to load the lombool.dll dynamic link library"});
  // That check also comes before InsertText, so no text record without glyphs is left behind.
  EXPECT_EQ(s->ObjectCount(), 1);
  EXPECT_EQ(s->SelectedCount(), 1);
  EXPECT_TRUE(IsSelected(s->RecordAt(r)));
}

}  // namespace
}  // namespace lom
