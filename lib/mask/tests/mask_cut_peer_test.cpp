// Cross-checks with klayout: the pieces a writer cuts a long polygon into
// cover exactly that polygon (their union XOR the polygon is empty), for
// wire-like and concave outlines at small and large limits; and the outline
// dump, turned into GDS-II by scripts/mask_dump_gds.py (gdspy), reads back in
// klayout with the elements' areas. Skipped without klayout or gdspy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../data/tests/temp_userdir.h"
#include "mask_peer_support.h"
#include "mask/maskexport.h"
#include "mask_test_support.h"

using namespace masktest;

namespace {

using Outline = std::vector<shapePoint>;

// The outline of a wire along a centre line: the right side forwards, then
// the left side backwards, as wire outlines are built.
Outline wireOutline(const std::function<shapePoint(double)>& centre, int samples, double width) {
  // Needs at least two samples, because the parameter divides by samples - 1, and a centre line
  // that moves at every sample, because the normal divides by the length of the step.
  Outline right, left;
  for (int i = 0; i < samples; ++i) {
    double t = static_cast<double>(i) / (samples - 1), h = 1e-6;
    // The direction comes from a difference over 2h around t. At the ends the clamping makes it
    // one-sided, so the centre line is not asked for values outside 0 to 1.
    shapePoint p = centre(t), a = centre(std::fmax(t - h, 0)), b = centre(std::fmin(t + h, 1));
    double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    // The normal points to the left and is half the width long: direction (1, 0) with width 2
    // gives (0, 1).
    double nx = -dy / length * width / 2, ny = dx / length * width / 2;
    right.push_back({p.x - nx, p.y - ny});
    left.push_back({p.x + nx, p.y + ny});
  }
  // The left side is appended in reverse, so the outline turns round at the far end. In forward
  // order the two long sides would be joined by diagonals and the polygon would cross itself.
  right.insert(right.end(), left.rbegin(), left.rend());
  return right;
}

// A bar 100 x 5 with ten teeth, each 4 wide and 30 high: 44 points with many inward corners. The
// teeth are added from right to left, since the walk along the top of the bar goes from (100, 5)
// back to (0, 5).
Outline comb() {
  Outline points{{0, 0}, {100, 0}, {100, 5}};
  for (int k = 9; k >= 0; --k) {
    double x = 10.0 * k;
    points.insert(points.end(), {{x + 7, 5}, {x + 7, 35}, {x + 3, 35}, {x + 3, 5}});
  }
  points.push_back({0, 5});
  return points;
}

Outline star(int tips, double outer, double inner) {
  Outline points;
  for (int i = 0; i < 2 * tips; ++i) {
    // Even points lie on the outer radius and odd ones on the inner. With 12 tips there are 24
    // points, 15 degrees apart, and each inner one is a concave corner.
    double a = M_PI * i / tips, r = i % 2 ? inner : outer;
    points.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return points;
}

// The names become part of the case names in the exchange file. They must not contain spaces,
// because the answer is read back word by word.
std::map<std::string, Outline> outlines() {
  return {
      {"u_wire", wireOutline([](double t) { return shapePoint{50 * std::cos(M_PI * (t - 0.5)), 50 * std::sin(M_PI * (t - 0.5))}; }, 200, 2)},
      {"spiral_wire", wireOutline([](double t) {
         // Three turns, with the radius growing from 10 to about 66.5. Neighbouring turns are 6
         // pi, about 18.8, apart, so a wire of width 1 does not touch itself.
         double a = 6 * M_PI * t, r = 10 + 3 * a;
         return shapePoint{r * std::cos(a), r * std::sin(a)};
       }, 400, 1)},
      {"zigzag_wire", wireOutline([](double t) { return shapePoint{200 * t, 20 * std::fabs(std::fmod(10 * t, 2.0) - 1)}; }, 101, 1)},
      {"comb", comb()},
      {"star", star(12, 10, 3)},
  };
}

// A writer that keeps the pieces it is given.
class PieceWriter : public maskExport {
 public:
  explicit PieceWriter(uint32_t limit) : maskExport(nullptr, nullptr, nullptr, "", limit, 0) {}
  // Receives the pieces one at a time from addPolygon() and copies the points, so they no longer
  // depend on the store passed in.
  bool writePolygon(const ccGenericStore<shapePoint>& points) override {
    pieces.emplace_back();
    for (uint32_t i = 0; i < points.count(); ++i) pieces.back().push_back(points.get(i));
    return true;
  }
  void markSplitFailure() override {}
  const char* errorText() override { return ""; }
  std::vector<Outline> pieces;
};

// One polygon per line: the tag, then x and y of each point in turn. The tag P marks the whole
// polygon and Q a piece of it.
void writeLine(std::ostream& out, char tag, const Outline& points) {
  out << tag;
  char number[64];
  for (const shapePoint& p : points) {
    std::snprintf(number, sizeof number, " %.9g %.9g", p.x, p.y);
    out << number;
  }
  out << "\n";
}

TEST(MaskCutPeer, PiecesCoverThePolygonExactly) {
  if (!haveKlayout()) GTEST_SKIP() << "klayout is not installed";
  TempUserDir folder;
  const std::string cases = folder.file("cases.txt");
  std::map<std::string, size_t> pieceCounts;
  {
    // The inner block closes the file at its end, so the cases are completely written before
    // klayout opens it.
    std::ofstream out(cases);
    for (const auto& [name, outline] : outlines()) {
      // The outlines have between 24 and 400 points, so the limit 100 lies above the star and the
      // comb but below the long wires, while the small limits lie below each of them.
      for (uint32_t limit : {3u, 4u, 5u, 7u, 16u, 100u}) {
        PieceWriter writer(limit);
        ccVarArray<shapePoint> points;
        for (const shapePoint& p : outline) points.append(p);
        ASSERT_TRUE(writer.addPolygon(points));
        std::string caseName = name + "_L" + std::to_string(limit);
        // Serves two purposes: the number of pieces for the failure message and, through the size
        // of the map, the number of answers expected: 5 outlines at 6 limits make 30.
        pieceCounts[caseName] = writer.pieces.size();
        out << "case " << caseName << "\n";
        writeLine(out, 'P', outline);
        for (const Outline& piece : writer.pieces) writeLine(out, 'Q', piece);
      }
    }
  }
  // Error output is merged into the result, so that a script that fails shows its message in the
  // last check.
  std::string result = shell("klayout -b -r " + sourceDir() + "/lib/mask/tests/cut_union_check.py -rd input=" +
                             cases + " 2>&1");
  std::istringstream lines(result);
  std::string name;
  long long area = 0;
  size_t seen = 0;
  // Reading stops at the first line that is not a name and a whole number, for example an error
  // message. The count of lines seen then falls short and the check after the loop fails.
  while (lines >> name >> area) {
    ++seen;
    EXPECT_EQ(area, 0) << name << ": the union of " << pieceCounts[name] << " pieces differs from the polygon";
  }
  EXPECT_EQ(seen, pieceCounts.size()) << result;
}

TEST(MaskCutPeer, OutlineDumpBecomesGdsThatKlayoutReads) {
  if (!haveKlayout() || !haveGdspy()) GTEST_SKIP() << "klayout or gdspy is missing";
  TempUserDir folder;
  btMask mask(16);
  mask.addElement(square(1, 0, 0, 2));
  btMaskFixPolygon* placed = polygon(5, {{0, 0}, {3, 0}, {0, 4}});
  // The placement is kept apart from the points, so the test also shows that the dump and the
  // conversion carry it over.
  placed->applyTransform(afTranslation(10, 10));
  mask.addElement(placed);
  const std::string dumpFile = folder.file("mask.txt"), gds = folder.file("mask.gds");
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // the script reads it.
  std::ofstream(dumpFile) << maskOutlineDump(mask);
  // The word done appears only if the script ends successfully, and the exact comparison also
  // fails on any other message it prints.
  ASSERT_EQ(shell("/usr/bin/python3 " + sourceDir() + "/scripts/mask_dump_gds.py " + dumpFile + " " + gds +
                  " 2>&1 && echo done"),
            "done\n");
  const std::string script = folder.file("areas.py");
  std::ofstream(script) << "import pya\n"
                           "layout = pya.Layout()\nlayout.read('" << gds << "')\n"
                           "top = layout.top_cell()\n"
                           "for info in sorted(layout.layer_infos(), key=lambda i: i.layer):\n"
                           "    region = pya.Region(top.begin_shapes_rec(layout.layer(info)))\n"
                           "    bbox = region.bbox()\n"
                           "    print(info.layer, region.area(), bbox.left, bbox.bottom)\n";
  // One micrometre becomes 1000 database units, so areas grow by a million: the square of side 2
  // gives 4000000 and the triangle 3 x 4 / 2 = 6 gives 6000000. The last two numbers are the lower
  // left corner, which shows the move by (10, 10).
  EXPECT_EQ(shell("klayout -b -r " + script + " 2>&1"), "1 4000000 0 0\n5 6000000 10000 10000\n");
}

}  // namespace
