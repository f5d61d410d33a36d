// Every basic shape at several sizes and turns, each on a layer of its own,
// expanded into the mask and handed through the outline dump and
// scripts/mask_dump_gds.py (gdspy) to klayout. References drawn with gdspy
// from the shapes' own definitions (rectangles, polygons, Round with the
// same number of points) go to a second file. klayout gives each layer's
// merged area, which must equal the closed form of the sampled outline
// (regular 98-gons mapped onto circles, ellipses and rings, Heron's area,
// the rounded rectangle's samples, width times length of straights and
// wires) to 1e-6 of itself, and the XOR of ours with the reference, empty
// once sized by -1 nm.
// Skipped without klayout or gdspy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basic_shapes_fixture.h"
#include "klayout_regions.h"
#include "mask/crosssection.h"
#include "mask/tests/mask_peer_support.h"
#include "platform/angles.h"
#include "platform/testing/tempfolder.h"

using namespace masktest;

namespace {

// The database unit of both files, 10 pm: fine enough that rounding the
// points moves no area by 1e-6 of itself, coarse enough that 32-bit
// coordinates reach 20 mm.
const char* const kGrid = "1e-11";

struct PeerCase {
  const char* element;
  std::vector<ShapeArg> args;
  double width;  // of the width profile; 0: none
  double x, y, degrees;
  const char* reference;  // Python: a list of gdspy shapes and the closed-form area
};

// Shapes in their own frames; each answers (shapes, area).
const char* const kReferences = R"(
import sys
import gdspy
import numpy as np

def shoelace(p):
    p = np.asarray(p, dtype=float)
    return abs(np.dot(p[:, 0], np.roll(p[:, 1], -1)) - np.dot(p[:, 1], np.roll(p[:, 0], -1))) / 2

def straight(l, w, o=0.0):
    return [gdspy.Polygon([(0, -w / 2), (l, o - w / 2), (l, o + w / 2), (0, w / 2)])], l * w

def rounded(l, w, r):
    t = np.linspace(0, 1, 50)
    top = w / 2 - r
    upper = []
    for s in t:
        if s <= 0.49:
            a = s / 0.49 * np.pi / 2
            upper.append((r - r * np.cos(a), r * np.sin(a) + top))
        elif s >= 0.51:
            a = (s - 0.51) / 0.49 * np.pi / 2
            upper.append((r * np.sin(a) + l - r, r * np.cos(a) + top))
        else:
            upper.append((l / 2, w / 2))
    outline = upper + [(x, -y) for x, y in reversed(upper)]
    return [gdspy.Polygon(outline)], shoelace(outline)

def regular(a, b, turn=0.0):
    return gdspy.Round((0, 0), [a, b], number_of_points=98).rotate(turn)

def ellipse(a, b):
    return [regular(a, b)], 49 * a * b * np.sin(np.pi / 49)

def ring(outer, inner):
    big, small = max(outer, inner), min(outer, inner)
    shape = gdspy.boolean(regular(big, big, np.pi / 98), regular(small, small, np.pi / 98), 'not')
    return [shape], 49 * (big ** 2 - small ** 2) * np.sin(np.pi / 49)

def triangle(a, b, c):
    x = (a * a + c * c - b * b) / (2 * a)
    s = (a + b + c) / 2
    return [gdspy.Polygon([(-a / 2, 0), (a / 2, 0), (x - a / 2, np.sqrt(c * c - x * x))])], \
        np.sqrt(s * (s - a) * (s - b) * (s - c))

def polygon(points):
    return [gdspy.Polygon(points)], shoelace(points)

def wire(points, w):
    p = np.asarray(points, dtype=float)
    d = np.diff(p, axis=0)
    d /= np.linalg.norm(d, axis=1)[:, None]
    n = np.stack([-d[:, 1], d[:, 0]], axis=1)
    left, right = [], []
    for i in range(len(p)):
        if i == 0 or i == len(p) - 1:
            m = n[0] if i == 0 else n[-1]
        else:
            m = (n[i - 1] + n[i]) / (1 + np.dot(n[i - 1], n[i]))
        left.append(p[i] + m * w / 2)
        right.append(p[i] - m * w / 2)
    length = np.sum(np.linalg.norm(np.diff(p, axis=0), axis=1))
    return [gdspy.Polygon(right + left[::-1])], w * length

library = gdspy.GdsLibrary(unit=1e-6, precision=float(sys.argv[2]))
cell = gdspy.Cell('TOP', exclude_from_current=True)
library.add(cell)

def put(layer, made, x, y, degrees):
    shapes, area = made
    for shape in shapes:
        shape.rotate(np.radians(degrees)).translate(x, y)
        shape.layers = [layer] * len(shape.layers)
        cell.add(shape)
    print(layer, repr(float(area)))
)";

// After the regions head (see klayout_regions.h).
const char* const kCompare = R"(layers = sorted(set(i.layer for i in ours.layer_infos()) | set(i.layer for i in ref.layer_infos()))
for layer in layers:
    a, b = region(ours, layer), region(ref, layer)
    print(layer, repr(a.area() * ours.dbu * ours.dbu), (a ^ b).sized(-round(0.001 / ours.dbu)).count())
)";

const std::vector<PeerCase>& cases() {
  const ShapeArg u;
  static const std::vector<PeerCase> all = {
      {"Straight", {u, 300.0}, 5, 0, 0, 0, "straight(300, 5)"},
      {"Straight", {u, 800.0}, 12, 100, 2000, 30, "straight(800, 12)"},
      {"StraightOffset", {u, 500.0, 30.0}, 4, -500, -800, -75, "straight(500, 4, 30)"},
      {"RectangleRounded", {200.0, 500.0, 60.0}, 0, 2000, 0, 0, "rounded(500, 200, 60)"},
      {"RectangleRounded", {300.0, 300.0, 150.0}, 0, 2000, 1500, 45, "rounded(300, 300, 150)"},
      {"RectangleRounded", {100.0, 800.0, 50.0}, 0, 2000, -1500, 200, "rounded(800, 100, 50)"},
      {"Triangle3L", {300.0, 400.0, 500.0}, 0, 4000, 0, 10, "triangle(300, 400, 500)"},
      {"Triangle", {u, u, 120.0, 300.0, 400.0}, 0, 4000, 1500, -30,
       "triangle(300, 400, np.sqrt(300 ** 2 + 400 ** 2 + 300 * 400))"},
      {"Triangle2LA", {300.0, 400.0, 90.0, 1.0}, 0, 4000, -1500, 90, "triangle(500, 300, 400)"},
      {"Circle", {200.0}, 0, 6000, 0, 0, "ellipse(200, 200)"},
      {"Circle", {700.0}, 0, 6000, 2000, 33, "ellipse(700, 700)"},
      {"Ellipse", {500.0, 200.0}, 0, 6000, -2000, 20, "ellipse(500, 200)"},
      {"Ellipse", {150.0, 400.0}, 0, 8000, 0, -50, "ellipse(150, 400)"},
      {"Donut", {400.0, 250.0}, 0, 8000, 2000, 0, "ring(400, 250)"},
      {"Donut", {200.0, 350.0}, 0, 8000, -2000, 15, "ring(200, 350)"},
      {"Polygon", {std::vector<shapePoint>{{0, 0}, {500, 100}, {300, 700}, {-200, 400}}}, 0, 10000, 0, 25,
       "polygon([(0, 0), (500, 100), (300, 700), (-200, 400)])"},
      {"Wire", {u, std::vector<shapePoint>{{0, 0}, {400, 0}, {400, 300}, {700, 500}}}, 20, 10000, 2000, 40,
       "wire([(0, 0), (400, 0), (400, 300), (700, 500)], 20)"},
  };
  return all;
}

using lom::testing::TempFolder;

std::map<int32_t, double> readPairs(std::istringstream& in) {
  std::map<int32_t, double> out;
  int32_t layer = 0;
  double value = 0;
  while (in >> layer >> value) out[layer] = value;
  return out;
}

TEST(BasicShapesPeer, KlayoutAreasAndXorAgainstGdspyReferences) {
  if (!haveKlayout() || !haveGdspy()) GTEST_SKIP() << "klayout or gdspy is missing";
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  ShapeFixture f;
  std::vector<std::unique_ptr<mlCS_Def>> sections;
  std::string script = kReferences;
  int32_t layer = 0;
  for (const PeerCase& c : cases()) {
    sections.push_back(std::make_unique<mlCS_Def>("cs", ++layer));
    f.cs = sections.back().get();
    ASSERT_NE(f.place(c.element, c.args, afTranslateRotate(c.x, c.y, lom::DegreesToRadians(c.degrees)), c.width), 0)
        << c.element << "\n" << f.owner.text();
    char line[256];
    std::snprintf(line, sizeof line, "put(%d, %s, %.17g, %.17g, %.17g)\n", layer, c.reference, c.x, c.y, c.degrees);
    script += line;
  }
  const std::string dump = folder.file("ours.txt"), ours = folder.file("ours.gds");
  const std::string ref = folder.file("ref.gds"), generator = folder.file("ref.py"), compare = folder.file("cmp.py");
  std::ofstream(dump) << f.dump();
  EXPECT_EQ(f.owner.text(), "");
  script += "library.write_gds(sys.argv[1])\n";
  std::ofstream(generator) << script;
  std::ofstream(compare) << kKlayoutRegions << kCompare;
  ASSERT_EQ(shell("/usr/bin/python3 " + sourceDir() + "/scripts/mask_dump_gds.py " + dump + " " + ours +
                  " " + kGrid + " >/dev/null 2>&1 && echo done"),
            "done\n");
  std::istringstream areaLines(shell("/usr/bin/python3 " + generator + " " + ref + " " + kGrid + " 2>&1"));
  const std::map<int32_t, double> closed = readPairs(areaLines);
  ASSERT_EQ(closed.size(), cases().size()) << areaLines.str();
  std::istringstream lines(shell("klayout -b -rd oursfile=" + ours + " -rd reffile=" + ref + " -r " + compare +
                                 " 2>&1"));
  size_t seen = 0;
  double area = 0;
  long xor_count = 0;
  while (lines >> layer >> area >> xor_count) {
    ++seen;
    const PeerCase& c = cases()[static_cast<size_t>(layer - 1)];
    const double want = closed.at(layer);
    EXPECT_NEAR(area, want, 1e-6 * want) << "layer " << layer << " " << c.element << " " << c.reference;
    EXPECT_EQ(xor_count, 0) << "layer " << layer << " " << c.element << " " << c.reference;
  }
  EXPECT_EQ(seen, cases().size()) << lines.str();
}

}  // namespace
