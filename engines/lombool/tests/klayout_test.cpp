// Areas of random booleans against KLayout's Region, an independent engine: equal for
// rectilinear input, within the band of rounded crossing points otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <unistd.h>

#include "bool_client.h"

namespace lombooltest {
namespace {

// Generates random polygon groups from one seed, writes them to a text file, has KLayout compute
// the area of four operations on each pair, and compares those with the areas of this library's
// results. The file carries the input out and a map keyed by "name op" brings the areas back, so
// case names must be unique and free of spaces. The file has to exist until KLayout has finished.
struct Case {
  std::string name;
  Rings a, b;
  // Crossings of axis-parallel edges fall on whole units, so no rounding occurs and the areas must
  // match exactly.
  bool rectilinear;
};

// Corners are multiples of step from origin, with sides of 1 to 40 steps. The largest coordinate,
// origin + field + 40 * step, must fit in 32 bits: the first "far" group reaches at most
// 2000000000 + 100000000 + 40000000 = 2140000000.
Rings RandomRects(std::mt19937& rng, int count, int32_t origin, int32_t field, int32_t step) {
  std::uniform_int_distribution<int32_t> pos(0, field / step), side(1, 40);
  Rings out;
  for (int i = 0; i < count; ++i) {
    const int32_t x = origin + pos(rng) * step, y = origin + pos(rng) * step;
    out.push_back(Rect(x, y, x + side(rng) * step, y + side(rng) * step));
  }
  return out;
}

// Triangles, convex polygons and L shapes, none crossing itself.
Rings RandomShapes(std::mt19937& rng, int count, int32_t field) {
  std::uniform_int_distribution<int32_t> pos(0, field), size(field / 50, field / 8);
  std::uniform_int_distribution<int> kind(0, 2), corners(5, 40);
  Rings out;
  for (int i = 0; i < count; ++i) {
    const int32_t x = pos(rng), y = pos(rng), s = size(rng);
    switch (kind(rng)) {
      case 0: out.push_back(Ring{{x, y}, {x + s, y + s / 3}, {x + s / 5, y + s}}); break;
      case 1: out.push_back(RegularPolygon(x, y, s, corners(rng))); break;
      default: out.push_back(Ring{{x, y}, {x + s, y}, {x + s, y + s / 3}, {x + s / 3, y + s / 3}, {x + s / 3, y + s}, {x, y + s}});
    }
  }
  return out;
}

std::vector<Case> Cases() {
  // One generator feeds the cases in turn, so inserting or resizing a case changes the shapes of
  // those after it.
  std::mt19937 rng(2024);
  std::vector<Case> cases;
  for (int i = 0; i < 4; ++i)
    cases.push_back({"lattice" + std::to_string(i), RandomRects(rng, 150, 0, 4000, 10), RandomRects(rng, 150, 0, 4000, 10), true});
  cases.push_back({"dense", RandomRects(rng, 2000, 0, 20000, 10), RandomRects(rng, 500, 0, 20000, 10), true});
  cases.push_back({"far", RandomRects(rng, 100, 2000000000, 100000000, 1000000), RandomRects(rng, 100, -2100000000, 200000000, 2000000), true});
  for (int i = 0; i < 4; ++i)
    cases.push_back({"shapes" + std::to_string(i), RandomShapes(rng, 40, 1000000), RandomShapes(rng, 40, 1000000), false});
  return cases;
}

std::string WriteCases(const std::vector<Case>& cases) {
  const std::string path = (std::filesystem::temp_directory_path() / ("lombool_klayout_" + std::to_string(getpid()) + ".txt")).string();
  std::ofstream out(path);
  for (const Case& c : cases) {
    out << "CASE " << c.name << "\n";
    // Pairs hold pointers so that the rings are not copied.
    for (const auto& [group, rings] : {std::pair{"A", &c.a}, std::pair{"B", &c.b}})
      for (const Ring& ring : *rings) {
        out << group;
        for (const Pt& p : ring) out << " " << p.x << " " << p.y;
        out << "\n";
      }
  }
  // Returning destroys the stream, which flushes and closes the file before KLayout reads it. The
  // caller removes it.
  return path;
}

// "name op" -> area, as KLayout prints them.
std::map<std::string, double> RunKLayout(const std::string& input) {
  const char* source = std::getenv("LOM_SOURCE_DIR");
  const std::string script = std::string(source ? source : ".") + "/engines/lombool/tests/region_areas.py";
  const std::string command = "klayout -b -r '" + script + "' -rd infile='" + input + "' 2>&1";
  std::map<std::string, double> areas;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return areas;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream in(line);
    std::string name, op;
    double area;
    // Standard error is mixed into the pipe; lines that don't parse as two words and a number are
    // skipped.
    if (in >> name >> op >> area) areas[name + " " + op] = area;
  }
  pclose(pipe);
  return areas;
}

// Converting to double before subtracting keeps far-apart coordinates from overflowing 32 bits.
double Perimeter(const Rings& rings) {
  double sum = 0;
  for (const Ring& ring : rings)
    for (size_t i = 0; i < ring.size(); ++i)
      sum += std::hypot(double(ring[(i + 1) % ring.size()].x) - ring[i].x, double(ring[(i + 1) % ring.size()].y) - ring[i].y);
  return sum;
}

TEST(LomBoolKLayout, AreasAgreeWithKLayoutRegions) {
  ASSERT_TRUE(Lib().Ready()) << Lib().error;
  if (std::system("klayout -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "klayout is not installed";
  const std::vector<Case> cases = Cases();
  const std::string input = WriteCases(cases);
  const std::map<std::string, double> peer = RunKLayout(input);
  // Removed before the assertion, which would leave the test on failure.
  std::filesystem::remove(input);
  // Ten cases with four operations each make 40 entries; a failed launch gives an empty map and
  // stops here.
  ASSERT_EQ(peer.size(), 4 * cases.size()) << "klayout gave no or partial output";
  const std::pair<const char*, char> ops[] = {{"union", '1'}, {"intersection", '2'}, {"xor", '3'}, {"difference", '4'}};
  for (const Case& c : cases) {
    // Shifting a boundary by about one unit changes the area by roughly its length, and the input
    // perimeters bound the result's outline.
    const double band = c.rectilinear ? 0 : Perimeter(c.a) + Perimeter(c.b);
    for (const auto& [op, code] : ops) {
      SCOPED_TRACE(c.name + " " + op);
      const std::optional<Rings> result = RunOnce(c.a, c.b, code);
      ASSERT_TRUE(result);
      for (const Ring& ring : *result) EXPECT_GT(TwiceArea(ring), 0);
      const double ours = double(TwiceAbsArea(*result)) / 2;
      EXPECT_NEAR(ours, peer.at(c.name + " " + op), band);
      if (std::getenv("LOMBOOL_SHOW")) std::printf("%s %s ours %.0f klayout %.0f band %.0f\n", c.name.c_str(), op, ours, peer.at(c.name + " " + op), band);
      // The wide band could let an empty result pass, so these cases must also have some area.
      // Rectilinear ones may be empty, as the "far" intersection is.
      if (!c.rectilinear) {
        EXPECT_GT(ours, 0);
      }
    }
  }
}

}  // namespace
}  // namespace lombooltest
