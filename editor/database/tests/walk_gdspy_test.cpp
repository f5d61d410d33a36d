// Cross-check of the hierarchy walk against gdspy: the same hierarchy of
// mirrored, magnified and rotated references and arrays, flattened by the
// walk and by gdspy, gives the same polygons. gdspy places each array
// element as its own reference (its arrays have a lattice of their own), with
// the element offsets computed here in Python from the array's end points.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "database/hierarchy_walk.h"
#include "platform/angles.h"
#include "platform/cnumber.h"
#include "platform/fileutil.h"
#include "test_support.h"

namespace lom {
namespace {

using Polygon = std::vector<int32_t>;

constexpr const char* kPython = "/usr/bin/python3";

// The c and r points are the far ends of the whole column and row runs, not single steps: a column
// step is (c - o) / columns, a row step (r - o) / rows. A negative magnification means mirrored,
// with its absolute value as the scale.
struct ArraySpec {
  int32_t columns, rows, ox, oy, cx, cy, rx, ry;
  double magnification, rotation;
};

struct RefSpec {
  double rotation, magnification;
  bool mirror;
  int32_t x, y;
};

// The matrix gdspy builds for a reference: mirror y, magnify, rotate, move.
TransformMatrix RefMatrix(const RefSpec& r) {
  // The second pair of the matrix is the image of the y axis, so s = -1 mirrors before the
  // rotation is applied. For rotation 0, magnification 0.5, mirrored, at (7000, -3000), the point
  // (3000, 1000) lands on (8500, -3500).
  const double t = lom::DegreesToRadians(r.rotation), m = r.magnification, s = r.mirror ? -1 : 1;
  return {m * std::cos(t), m * std::sin(t), -s * m * std::sin(t), s * m * std::cos(t),
          static_cast<double>(r.x), static_cast<double>(r.y)};
}

std::string PyRef(const char* cell, const RefSpec& r) {
  // Seventeen significant digits bring a double back exactly, so Python works with the same
  // rotation and magnification as the walk.
  return CFormat("gdspy.CellReference(%s, (%d, %d), rotation=%.17g, magnification=%.17g, "
                 "x_reflection=%s)",
                 cell, r.x, r.y, r.rotation, r.magnification, r.mirror ? "True" : "False");
}

// The arguments must stay in the order of array_refs in the prologue.
std::string PyArray(const char* cell, const ArraySpec& a) {
  return CFormat("array_refs(%s, %d, %d, %d, %d, %d, %d, %d, %d, %.17g, %.17g)", cell, a.columns,
                 a.rows, a.ox, a.oy, a.cx, a.cy, a.rx, a.ry, a.magnification, a.rotation);
}

// Defines the helpers and the leaf cell that the rest of the script refers to by name. The Python
// built-in round takes halves to the even number, 2.5 to 2, so half_away does the rounding, giving
// 3 and, for -2.5, -3. Only the offset from the array origin is rounded, then the integer origin
// is added. The raw string must keep its indentation, as Python reads it as block structure.
const char* kPrologue = R"(
import gdspy, math
def half_away(v):
    return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)
def array_refs(cell, cols, rows, ox, oy, cx, cy, rx, ry, mag, rot):
    refs = []
    for i in range(cols):
        for j in range(rows):
            tx = ox + half_away(i * (cx - ox) / cols + j * (rx - ox) / rows)
            ty = oy + half_away(i * (cy - oy) / cols + j * (ry - oy) / rows)
            refs.append(gdspy.CellReference(cell, (tx, ty), rotation=rot,
                        magnification=abs(mag), x_reflection=mag < 0))
    return refs
leaf = gdspy.Cell('LEAF', exclude_from_current=True)
leaf.add(gdspy.Polygon([(0, 0), (3000, 0), (3000, 1000), (1000, 2500)], layer=1))
leaf.add(gdspy.Rectangle((0, 0), (50, 50), layer=2))
)";

std::vector<Polygon> RunPython(const std::string& script, const std::string& path) {
  // The temporary stream is closed at the end of this statement, so the script is completely on
  // disk before Python starts.
  std::ofstream(path) << script;
  std::vector<Polygon> polygons;
  FILE* pipe = popen((std::string(kPython) + " " + path).c_str(), "r");
  if (!pipe) return polygons;
  char line[65536];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream in(line);
    Polygon p;
    // Each output line is one polygon, x and y in turn; reading stops at the line end.
    for (double v; in >> v;) p.push_back(static_cast<int32_t>(std::llround(v)));
    if (!p.empty()) polygons.push_back(p);
  }
  // A Python error, such as gdspy failing to import, shows up here as a non-zero exit status.
  // EXPECT is used because ASSERT cannot return from a function with a result.
  EXPECT_EQ(pclose(pipe), 0);
  return polygons;
}

// Two polygon lists agree when, sorted, each coordinate differs by at most 1
// (gdspy rounds after transforming step by step, the walk after composing).
bool Agree(std::vector<Polygon> a, std::vector<Polygon> b) {
  // The two sides visit the placements in different orders. The lists are taken by value, so
  // sorting leaves the caller's order alone.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (size_t k = 0; k < a[i].size(); ++k)
      if (std::abs(a[i][k] - b[i][k]) > 1) return false;
  }
  return true;
}

TEST(WalkAgainstGdspy, MirroredMagnifiedAndRotatedPlacements) {
  if (!FileExists(kPython)) GTEST_SKIP() << "no " << kPython;
  // Column step (15000 / 3, 2100 / 3) = (5000, 700), row step (-1600 / 2, 12000 / 2) = (-800,
  // 6000). All steps are whole numbers, and the elements are mirrored and scaled by 1.5.
  const ArraySpec inner{3, 2, 100, 200, 15100, 2300, -1500, 12200, -1.5, 30};
  const RefSpec middle{0, 0.5, true, 7000, -3000};
  const RefSpec direct{45, 2, false, -20000, 5000};
  const ArraySpec outer{2, 1, 0, 0, 80000, 0, 0, 50000, 2, -90};

  Layout layout;
  SymbolDescription* leaf = layout.NewSymbol(1, "LEAF");
  const int32_t outline[] = {0, 0, 3000, 0, 3000, 1000, 1000, 2500};
  leaf->InsertPolygon(outline, 4, 1);
  // Must appear on neither side: the walk's callback accepts only polygons, and the script prints
  // only layer 1.
  leaf->InsertRectangle(0, 0, 50, 50, 2);
  SymbolDescription* arr = layout.NewSymbol(2, "ARR");
  arr->InsertArray(1, inner.ox, inner.oy, inner.cx, inner.cy, inner.rx, inner.ry, inner.columns,
                   inner.rows, inner.magnification, inner.rotation);
  SymbolDescription* top = layout.NewSymbol(3, "TOP");
  top->InsertReference(2, RefMatrix(middle));
  top->InsertReference(1, RefMatrix(direct));
  layout.MainSymbol()->InsertArray(3, outer.ox, outer.oy, outer.cx, outer.cy, outer.rx, outer.ry,
                                   outer.columns, outer.rows, outer.magnification, outer.rotation);
  // Places the array a second time without the outer transformations, so one symbol is reached
  // along paths of different depth.
  layout.MainSymbol()->InsertReference(2, TransformMatrix::Identity());

  std::vector<Polygon> walked;
  HierarchyWalk walk(layout, 1, [&](const ObjectRecord* r, const TransformMatrix& m) {
    ASSERT_EQ(RecordType(r), ObjectType::Polygon);
    // The record holds coordinates of its own symbol and is visited once per placement, so the
    // points are copied before being transformed; changing them in place would spoil the next
    // visit.
    Polygon p(PolygonPoints(r), PolygonPoints(r) + 2 * PolygonPointCount(r));
    TransformPoints(p.data(), PolygonPointCount(r), m);
    walked.push_back(p);
  });
  ASSERT_TRUE(walk.Run());
  // The outer array has 2 elements, each with 6 leaves through the inner array and 1 placed
  // directly; the inner array placed alone adds 6, which makes 20.
  ASSERT_EQ(walked.size(), 2u * (6 + 1) + 6);

  std::string script = kPrologue;
  script += "arr = gdspy.Cell('ARR', exclude_from_current=True)\n";
  script += "arr.add(" + PyArray("leaf", inner) + ")\n";
  script += "top = gdspy.Cell('TOP', exclude_from_current=True)\n";
  script += "top.add(" + PyRef("arr", middle) + ")\n";
  script += "top.add(" + PyRef("leaf", direct) + ")\n";
  script += "main = gdspy.Cell('MAIN', exclude_from_current=True)\n";
  script += "main.add(" + PyArray("top", outer) + ")\n";
  script += "main.add(gdspy.CellReference(arr, (0, 0)))\n";
  // The dictionary key is layer and datatype; the leaf polygon has layer 1 and gdspy's default
  // datatype 0.
  script += "for p in main.get_polygons(by_spec=True)[(1, 0)]:\n";
  script += "    print(' '.join('%.6f %.6f' % (x, y) for x, y in p))\n";
  test::TempFolder folder;
  const std::vector<Polygon> expected = RunPython(script, folder.Path("walk.py"));
  // Checked before the comparison so that a script that printed nothing is reported as a wrong
  // count.
  ASSERT_EQ(expected.size(), walked.size());
  EXPECT_TRUE(Agree(walked, expected));
}

}  // namespace
}  // namespace lom
