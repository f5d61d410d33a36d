// The binding drives the real liblombool.so beside the test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "boolean/bool_engine.h"
#include "platform/messages.h"

namespace lom {
namespace {

// Exercises the engine binding through whole runs: start, add shapes, operate, read the polygons,
// end. Results come back as a flat list in which each polygon is a point count followed by its x,
// y pairs, and a count of 0 ends the list. The helpers unpack that list and sum areas, so most
// checks need not depend on point order or starting point. Messages are recorded to show which
// failures reach the user and how often.
std::vector<std::vector<int32_t>> ReadList(const int32_t* list) {
  std::vector<std::vector<int32_t>> out;
  for (const int32_t* p = list; p && *p > 0; p += 1 + 2 * *p) out.emplace_back(p + 1, p + 1 + 2 * *p);
  return out;
}

// Shoelace sum, signed by the direction of the outline: a 10 x 10 square gives 200 or -200.
// TotalArea takes the absolute value and halves it.
double TwiceArea(const std::vector<int32_t>& pts) {
  double a = 0;
  const size_t n = pts.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    a += double(pts[2 * i]) * pts[2 * j + 1] - double(pts[2 * j]) * pts[2 * i + 1];
  }
  return a;
}

double TotalArea(const int32_t* list) {
  double a = 0;
  for (auto& p : ReadList(list)) a += std::abs(TwiceArea(p)) / 2;
  return a;
}

TEST(BoolEngine, LoadsTheLibraryAndRunsEachOperation) {
  RecordingMessages rec;
  ScopedMessages guard(&rec);
  TBoolEngine e;
  ASSERT_TRUE(e.IsLoaded()) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
  struct Case {
    int op;
    double area;
  } cases[] = {{'1', 175}, {'2', 25}, {'3', 150}, {'4', 75}};
  for (const Case& c : cases) {
    e.StartBoolean(1);
    e.AddBox(0, 0, 10, 10, 0);
    e.AddBox(5, 5, 15, 15, 1);
    e.Operation(c.op);
    EXPECT_DOUBLE_EQ(TotalArea(e.GetPolygons()), c.area) << char(c.op);
  }
  e.EndBoolean();
  EXPECT_TRUE(rec.boxes.empty());
}

TEST(BoolEngine, GridScalesInAndOutWithoutTouchingTheCallersPoints) {
  TBoolEngine e;
  e.StartBoolean(1000);
  const int32_t square[8] = {0, 0, 10000, 0, 10000, 10000, 0, 10000};
  e.AddPolygon(square, 4, 0);
  EXPECT_EQ(square[2], 10000);
  e.Operation('1');
  auto polys = ReadList(e.GetPolygons());
  ASSERT_EQ(polys.size(), 1u);
  // The corners lie on the 1000 grid, so scaling down and back has to return them exactly.
  for (int32_t v : polys[0]) EXPECT_TRUE(v == 0 || v == 10000) << v;
  e.EndBoolean();
}

// A comb with many teeth crossing the window's sides gives far more points
// after clipping than a fixed room of four times its points would hold.
TEST(BoolEngine, WindowClipsACombWithoutOverflow) {
  std::vector<int32_t> comb;
  const int teeth = 200;
  for (int t = 0; t < teeth; ++t) {
    comb.insert(comb.end(), {t * 20, 0, t * 20, 1000, t * 20 + 10, 1000, t * 20 + 10, 0});
  }
  // Closes the comb with a spine 4000 wide, from y = 0 down to -100, that joins all the teeth.
  comb.insert(comb.end(), {teeth * 20, 0, teeth * 20, -100, 0, -100});
  TBoolEngine e;
  e.StartBoolean(1);
  e.SetWindow(-50, -50, teeth * 20 + 50, 500);
  e.AddPolygon(comb.data(), int(comb.size() / 2), 0);
  e.Operation('1');
  // Each tooth keeps 10 x 550 above y = -50; the spine keeps its 50 units.
  EXPECT_DOUBLE_EQ(TotalArea(e.GetPolygons()), teeth * 10.0 * 500 + teeth * 20.0 * 50);
  e.SetWindow(100000, 100000, 200000, 200000);  // wholly outside: skipped
  e.StartBoolean(1);
  e.SetWindow(100000, 100000, 200000, 200000);
  e.AddPolygon(comb.data(), int(comb.size() / 2), 0);
  e.Operation('1');
  // An empty result is a list holding just the closing 0; a null pointer means failure, as the
  // next tests show.
  EXPECT_EQ(e.GetPolygons()[0], 0);
}

TEST(BoolEngine, FirstLibraryErrorOfARunIsShownOnce) {
  RecordingMessages rec;
  ScopedMessages guard(&rec);
  TBoolEngine e;
  e.StartBoolean(1);
  e.AddBox(0, 0, 10, 10, 0);
  e.Operation('9');
  // A second bad operation in the same run must not add another message.
  e.Operation('8');
  EXPECT_EQ(e.GetPolygons(), nullptr);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].caption, "Error");
  e.StartBoolean(1);  // a new run begins afresh and may show again
  e.AddBox(0, 0, 10, 10, 0);
  e.Operation('1');
  EXPECT_NE(e.GetPolygons(), nullptr);
  e.Operation('7');
  EXPECT_EQ(rec.boxes.size(), 2u);
}

TEST(BoolEngine, MissingLibraryIsReportedOnceAndEveryCallDoesNothing) {
  RecordingMessages rec;
  ScopedMessages guard(&rec);
  TBoolEngine e("lomnosuchbool.dll");
  EXPECT_FALSE(e.IsLoaded());
  e.StartBoolean(1);
  e.AddBox(0, 0, 10, 10, 0);
  e.Operation('1');
  EXPECT_EQ(e.GetPolygons(), nullptr);
  e.EndBoolean();
  // Comparing the whole list of texts also proves that the later calls stayed silent.
  EXPECT_EQ(rec.Texts(), std::vector<std::string>{"Unable to load the lombool.dll dynamic link library"});
}

TEST(BoolEngine, LibraryWithoutTheEntryPointsIsRefused) {
  RecordingMessages rec;
  ScopedMessages guard(&rec);
  // Loading succeeds here and the lookup of the functions fails, which has its own message.
  TBoolEngine e("lomplatdemo.dll");  // a loadable library of other functions
  EXPECT_FALSE(e.IsLoaded());
  EXPECT_EQ(e.GetPolygons(), nullptr);
  EXPECT_EQ(rec.Texts(), std::vector<std::string>{"Unable to load the boolean functions from lombool.dll"});
}

}  // namespace
}  // namespace lom
