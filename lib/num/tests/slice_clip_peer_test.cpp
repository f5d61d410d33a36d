// Cross-checks of slicing and clipping against independent tools, on random
// convex and star-shaped polygons: numpy's edge crossings for slices at
// random positions; klayout's polygon AND window for the clipped area, and
// its point-in-polygon test for points off the boundary. Each check skips
// when its tool is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "num/shapes2d.h"
#include "num/shapewire.h"
#include "num/width.h"
#include "python_peer.h"
#include "shape_test_support.h"

namespace {

using namespace shapetest;

// Points at increasing angles round the origin: on an ellipse (convex) or at
// random radii (star-shaped), rounded to whole units when asked.
Points randomPolygon(std::mt19937& random, bool star, double scale, bool whole) {
  // Draws 3 to 40 corners; the sorted angles make them run counterclockwise. Only a star draws a
  // radius for each corner, between 0.2 and 1.2, so the two kinds use up different amounts of the
  // random sequence.
  std::uniform_int_distribution<int> count(3, 40);
  std::uniform_real_distribution<double> unit(0, 1);
  const int n = count(random);
  std::vector<double> angles;
  for (int i = 0; i < n; ++i) angles.push_back(2 * std::numbers::pi * unit(random));
  std::sort(angles.begin(), angles.end());
  const double a = scale * (0.3 + unit(random)), b = scale * (0.3 + unit(random));
  Points points;
  for (double t : angles) {
    const double r = star ? 0.2 + unit(random) : 1.0;
    shapePoint p{r * a * std::cos(t), r * b * std::sin(t)};
    // Whole coordinates pass through klayout's integer points unchanged, so both sides work on the
    // same polygon.
    if (whole) p = {std::round(p.x), std::round(p.y)};
    // Rounding can bring neighbours onto one point. The repeat is dropped to avoid an edge of
    // length zero, so fewer corners than drawn may come back.
    if (!points.empty() && points.back() == p) continue;
    points.push_back(p);
  }
  return points;
}

// 17 significant digits let Python read back exactly the same doubles. The comma after the last
// point is allowed in a Python list.
std::string pythonList(const Points& points) {
  std::ostringstream out;
  out.precision(17);
  out << "[";
  for (const shapePoint& p : points) out << "(" << p.x << "," << p.y << "),";
  out << "]";
  return out.str();
}

// Reads up to the first text that is not a number. An empty line gives an empty list, which stands
// for a slice that misses the polygon.
std::vector<double> numbersIn(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> values;
  for (double v; in >> v;) values.push_back(v);
  return values;
}

// Runs a script file made of text with the command (its output, or nothing
// when it failed); the scripts are too long to travel in the environment.
std::optional<std::string> runScript(const std::string& command, const std::string& text) {
  // mkstemps replaces the six X in place, so the path must be a writable array; the 3 is the
  // length of the ending ".py", which stays.
  char path[] = "/tmp/tr2l_slice_clip_XXXXXX.py";
  const int fd = mkstemps(path, 3);
  if (fd < 0) return std::nullopt;
  const ssize_t written = write(fd, text.data(), text.size());
  close(fd);
  std::optional<std::string> out;
  // A short write would leave a truncated script, so it is not run and the result stays empty. The
  // descriptor is closed before the command opens the file.
  if (written == static_cast<ssize_t>(text.size())) {
    if (FILE* pipe = popen((command + " " + path + " 2>/dev/null").c_str(), "r")) {
      std::string output;
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
      // The output counts only when the command ends with status 0, so a script that fails halfway
      // gives nothing rather than a partial list. The pipe is read to its end before pclose waits
      // for the command.
      if (pclose(pipe) == 0) out = output;
    }
  }
  // Reached whether or not the script ran, so no file stays behind once it has been created.
  std::remove(path);
  return out;
}

bool haveKlayout() { return std::system("command -v klayout >/dev/null 2>&1") == 0; }

TEST(SliceClipPeer, SlicesAgreeWithNumpyEdgeCrossings) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  // A fixed seed gives the same polygons on each run, so the index in a failure message leads back
  // to the same case.
  std::mt19937 random(65);
  std::ostringstream script;
  script.precision(17);
  script << "import numpy as np\ncases = [\n";
  std::vector<std::vector<double>> ours;
  for (int i = 0; i < 300; ++i) {
    Points points = randomPolygon(random, i % 2 == 1, 10, false);
    double x0 = 1e300, x1 = -1e300;
    for (const shapePoint& p : points) x0 = std::fmin(x0, p.x), x1 = std::fmax(x1, p.x);
    // The position runs from a tenth of the width left of the polygon to a tenth right of it: for
    // x from 0 to 10, from -1 to 11. About one slice in six therefore misses, which checks the
    // empty answer too.
    const double X = x0 + (x1 - x0) * std::uniform_real_distribution<double>(-0.1, 1.1)(random);
    ccVarArray<double> values;
    polygon(points)->sliceAt(X, values);
    ours.emplace_back(values.begin(), values.end());
    script << "(" << X << "," << pythonList(points) << "),\n";
  }
  // Rolling the points by one pairs each corner with the next and the last with the first. The
  // product is negative only when the ends lie strictly on opposite sides of X. Sorting puts the
  // crossings in ascending order, as sliceAt gives them, and each case prints one line even
  // without a crossing, so lines and cases stay in step.
  script << "]\n"
            "for X, pts in cases:\n"
            "    p = np.array(pts); q = np.roll(p, -1, axis=0)\n"
            "    cross = (p[:, 0] - X) * (q[:, 0] - X) < 0\n"
            "    y = p[cross, 1] + (X - p[cross, 0]) * (q[cross, 1] - p[cross, 1]) / (q[cross, 0] - p[cross, 0])\n"
            "    print(' '.join(repr(float(v)) for v in np.sort(y)))\n";
  std::optional<std::string> out = runScript("/usr/bin/python3", script.str());
  ASSERT_TRUE(out) << "the numpy script failed";
  std::istringstream lines(*out);
  std::string line;
  for (size_t i = 0; i < ours.size(); ++i) {
    ASSERT_TRUE(std::getline(lines, line)) << i;
    std::vector<double> expected = numbersIn(line);
    // An ASSERT, since the loop below indexes both lists by the expected count.
    ASSERT_EQ(ours[i].size(), expected.size()) << "polygon " << i;
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(ours[i][k], expected[k], 1e-9) << "polygon " << i;
  }
}

TEST(SliceClipPeer, ClippedAreaAndPointTestsAgreeWithKlayout) {
  if (!haveKlayout()) GTEST_SKIP() << "needs klayout";
  std::mt19937 random(1965);
  std::uniform_real_distribution<double> unit(0, 1);
  std::ostringstream script;
  script.precision(17);
  script << "import pya\ncases = [\n";
  std::vector<double> ourAreas;
  std::vector<std::string> ourInside;
  for (int i = 0; i < 200; ++i) {
    Points points = randomPolygon(random, i % 2 == 1, 1e6, true);
    auto shape = polygon(points);
    // The corner of the window and its size are drawn separately, so left ≤ right and bottom ≤ top
    // hold. Depending on the draw, the window may cut, contain or miss the polygon.
    const double left = std::round(-1.5e6 + 2e6 * unit(random)), bottom = std::round(-1.5e6 + 2e6 * unit(random));
    const double right = std::round(left + 2e6 * unit(random)), top = std::round(bottom + 2e6 * unit(random));
    // clipToWindow takes left, top, right, bottom, while the script gets left, bottom, right, top.
    std::unique_ptr<Polygon> clipped(shape->clipToWindow(left, top, right, bottom, false));
    ourAreas.push_back(clipped->area());
    std::string inside;
    std::ostringstream probes;
    probes.precision(17);
    for (int k = 0; k < 20; ++k) {
      const double x = -1.5e6 + 3e6 * unit(random), y = -1.5e6 + 3e6 * unit(random);
      const int answer = shape->isInside(x, y);
      // A point on the boundary is neither sent to klayout nor noted in the string, so the digits
      // and the probes keep matching one to one.
      if (answer == 2) continue;
      inside += answer ? '1' : '0';
      probes << "(" << x << "," << y << "),";
    }
    ourInside.push_back(inside);
    script << "(" << pythonList(points) << ",(" << left << "," << bottom << "," << right << "," << top << "),["
           << probes.str() << "]),\n";
  }
  // The area is taken from integer polygons, which klayout's regions work on, but the probes have
  // fractions and are tested against a polygon with floating-point corners.
  script << "]\n"
            "for pts, (l, b, r, t), probes in cases:\n"
            "    poly = pya.Polygon([pya.Point(int(x), int(y)) for x, y in pts])\n"
            "    area = (pya.Region(poly) & pya.Region(pya.Box(int(l), int(b), int(r), int(t)))).area()\n"
            "    dpoly = pya.DPolygon([pya.DPoint(x, y) for x, y in pts])\n"
            "    inside = ''.join('1' if dpoly.inside(pya.DPoint(x, y)) else '0' for x, y in probes)\n"
            "    print(area, inside)\n";
  std::optional<std::string> out = runScript("klayout -b -r", script.str());
  ASSERT_TRUE(out) << "the klayout script failed";
  std::istringstream lines(*out);
  for (size_t i = 0; i < ourAreas.size(); ++i) {
    double area = 0;
    std::string inside;
    // Reading the area stops at the space before the digits; getline takes the rest of the line
    // and the space is erased. A line without digits leaves an empty string, since erasing up to
    // npos clears it.
    ASSERT_TRUE(lines >> area) << i;
    std::getline(lines, inside);
    inside.erase(0, inside.find_first_not_of(' '));
    // klayout rounds the cut points to whole units; the areas agree to that.
    EXPECT_NEAR(ourAreas[i], area, 1e-5 * std::fmax(area, 1e10)) << "polygon " << i;
    EXPECT_EQ(ourInside[i], inside) << "polygon " << i;
  }
}

// Wires with a segment shorter than the mitre inset of a corner next to it
// (w/2 tan(theta/2)), once drawn with an outline that crossed itself or left
// out part of a band: klayout finds each outline simple (no self-overlapping
// part) and covering the union of the bands of its segments.
TEST(SliceClipPeer, ShortSegmentWireOutlinesAreSimpleAndCoverTheirBands) {
  if (!haveKlayout()) GTEST_SKIP() << "needs klayout";
  // In the short last leg, the half width 5 and a right angle give an inset of 5 tan 45° = 5, more
  // than the 4 of the leg. The long corner is the opposite case: its inset of 1 fits easily into
  // legs of 10.
  const struct {
    const char* name;
    double width;
    Points centre;
  } cases[] = {
      {"half-unit corner", 2, {{0, 0}, {0.5, 0}, {0.5, 0.5}}},
      {"short last leg", 10, {{0, 0}, {20, 0}, {20, 4}}},
      {"short first leg", 10, {{0, 4}, {0, 0}, {20, 0}}},
      {"short step", 10, {{0, 0}, {20, 0}, {20, 1}, {40, 1}}},
      {"short hairpin", 10, {{0, 0}, {20, 0}, {20, 1}, {0, 1}}},
      {"short zigzag", 4, {{0, 0}, {10, 0}, {10.5, 0.5}, {11, 0}, {21, 0}}},
      {"staircase", 6, {{0, 0}, {10, 0}, {10, 1}, {11, 1}, {11, 2}, {20, 2}}},
      {"sharp short turn", 3, {{0, 0}, {10, 0}, {10.3, 0.3}, {10.3, 10}}},
      {"acute short", 4, {{0, 0}, {10, 0}, {9, 1}, {15, 3}}},
      {"tiny square", 10, {{0, 0}, {3, 0}, {3, 3}, {0, 3}}},
      {"long corner", 2, {{0, 0}, {10, 0}, {10, 10}}},
      {"arc narrower than the wire", 6, [] {
         // A quarter circle of radius 2 round (0, 2) under a half width of 3: the inner side would
         // have to lie beyond the centre of the circle. Dividing by 39 puts the last of the 40
         // points at exactly a quarter turn.
         Points arc;
         for (int i = 0; i < 40; ++i) {
           const double t = std::numbers::pi / 2 * i / 39;
           arc.push_back({2 * std::sin(t), 2 - 2 * std::cos(t)});
         }
         return arc;
       }()},
  };
  std::ostringstream script;
  script.precision(17);
  script << "import math, pya\nS = 1e6\ncases = [\n";
  for (const auto& c : cases) {
    shapeFixWire<ccNoObject> wire(static_cast<uint32_t>(c.centre.size()), constantWidth(c.width), ccNoObject{},
                                  shapeSettings(), shapePoint{0, 0}, shapePoint{0, 0});
    for (const shapePoint& p : c.centre) wire.append(p);
    // makeSource is called directly, not through the shape's cache, so the outline belongs to the
    // caller and is deleted here.
    std::unique_ptr<shapes2d<ccNoObject>> outline(wire.makeSource(0));
    const auto* points = dynamic_cast<ccGenericStore<shapePoint>*>(outline.get());
    ASSERT_NE(points, nullptr) << c.name;
    script << "(" << pythonList(pointsOf(*points)) << "," << pythonList(c.centre) << "," << c.width << "),\n";
  }
  // Points are scaled by a million onto klayout's integer grid, and areas divided by that twice.
  // Merged semantics are switched off because merging would dissolve a self-overlap before the
  // check could see it. The difference is taken one way only: the outline may exceed the bands, as
  // it does at outer mitres, but must not miss part of them.
  script << "]\n"
            "def band(p, q, h):\n"
            "    L = math.hypot(q[0] - p[0], q[1] - p[1]); nx, ny = -(q[1] - p[1]) / L * h, (q[0] - p[0]) / L * h\n"
            "    return [(p[0] - nx, p[1] - ny), (q[0] - nx, q[1] - ny), (q[0] + nx, q[1] + ny), (p[0] + nx, p[1] + ny)]\n"
            "def poly(ps):\n"
            "    return pya.Polygon([pya.Point(round(x * S), round(y * S)) for x, y in ps], True)\n"
            "for pts, centre, w in cases:\n"
            "    raw = pya.Region(); raw.merged_semantics = False; raw.insert(poly(pts))\n"
            "    bands = pya.Region()\n"
            "    for p, q in zip(centre, centre[1:]): bands.insert(poly(band(p, q, w / 2)))\n"
            "    missing = (bands - pya.Region(poly(pts))).area() / S / S\n"
            "    print(raw.strange_polygon_check().count(), repr(missing))\n";
  const std::optional<std::string> out = runScript("klayout -b -r", script.str());
  ASSERT_TRUE(out) << "the klayout script failed";
  std::istringstream lines(*out);
  for (const auto& c : cases) {
    int strange = -1;
    double missing = -1;
    // The read itself is asserted because a missing area left at -1 would pass the upper bound
    // below.
    ASSERT_TRUE(lines >> strange >> missing) << c.name;
    EXPECT_EQ(strange, 0) << c.name << ": the outline overlaps itself";
    EXPECT_LE(missing, 1e-4) << c.name << ": the outline leaves out part of a band";
  }
}

}  // namespace
