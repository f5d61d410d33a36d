/*
 * Tests the outline code from its clean-up steps up to whole polygons. GrowPolygon takes pixels
 * out of a map while it builds their outline, so the tests check both results: the nodes or the
 * enclosed area, and the pixels left in the map. The last test runs it beside ReferenceGrowPolygon
 * on equal maps and expects equal outlines throughout.
 */
#include <gtest/gtest.h>

#include <random>

#include "pixmill/polygon.h"
#include "polygon_reference.h"

namespace pixmill {
namespace {

using Nodes = std::vector<Node>;

TEST(Polygon, CleanUp) {
  struct Case {
    const char* what;
    Nodes in, out;
  };
  // The nodes form a ring, so clean-up must also look across its end. In the last case the tip
  // (-1,0) lies between two visits to (0,0); the tip goes and one (0,0) stays.
  const Case cases[] = {
      {"clean", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"repeated node", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"spike", {{0, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"last equals first", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"spike across the end", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {-1, 0}},
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
  };
  for (const Case& c : cases) {
    Nodes n = c.in;
    CleanUp(n);
    EXPECT_EQ(n, c.out) << c.what;
  }
}

TEST(Polygon, MergeKeepsTheEndsOfStraightRuns) {
  Nodes n{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
  MergeStraightRuns(n);
  // The run through the last node back to the first is not merged.
  EXPECT_EQ(n, (Nodes{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}));
  // All of the first three nodes lie on y = 0, but the path goes to 3 and returns to 1. Dropping
  // (3,0) would cut off part of the path.
  Nodes back{{0, 0}, {3, 0}, {1, 0}, {1, 1}};  // turns back: kept
  MergeStraightRuns(back);
  EXPECT_EQ(back.size(), 4u);
}

// Rows are written as seen, top first, while the map counts y upwards: of three rows, the first
// goes to y = 2. At least one row is needed, and all must be as long as the first.
PixelMap MapOf(const std::vector<std::string>& rowsTopFirst) {
  const int h = static_cast<int>(rowsTopFirst.size()), w = static_cast<int>(rowsTopFirst[0].size());
  PixelMap map(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rowsTopFirst[y][x] == '#') map.Set(x, h - 1 - y);
  return map;
}

// The sign is kept: an outline that runs anticlockwise with y upwards gives a positive result.
// Comparing with twice the pixel count therefore checks the direction too.
int64_t TwiceArea(const Nodes& n) {
  int64_t a = 0;
  for (size_t i = 0; i < n.size(); ++i) {
    const Node& p = n[i];
    const Node& q = n[(i + 1) % n.size()];
    a += int64_t{p.x} * q.y - int64_t{q.x} * p.y;
  }
  return a;
}

TEST(Polygon, GrowsOverConnectedPixels) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    Nodes nodes;  // empty: only the area is checked
    int pixels;
  };
  const Case cases[] = {
      {"one pixel", {"#"}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
      {"a bar", {"####"}, {{0, 0}, {4, 0}, {4, 1}, {0, 1}}, 4},
      // The run from the last node back to the first keeps its middle node.
      {"a block", {"###", "###"}, {{0, 0}, {3, 0}, {3, 2}, {0, 2}, {0, 1}}, 6},
      {"a ring", {"#####", "#...#", "#...#", "#####"}, {}, 14},
      {"a comb", {"#.#.#", "#.#.#", "#####"}, {}, 11},
  };
  for (const Case& c : cases) {
    PixelMap map = MapOf(c.rows);
    // Growing starts at the lower left pixel, so that one must be dark in each case. The ring has
    // 5 + 2 + 2 + 5 = 14 pixels; an area of 14 and not 20 shows that its hole is left out.
    Nodes n = GrowPolygon(map, 0, 0, 2000);
    if (!c.nodes.empty()) {
      EXPECT_EQ(n, c.nodes) << c.what;
    }
    EXPECT_EQ(TwiceArea(n), 2 * c.pixels) << c.what;
    // An empty map shows that every connected pixel was reached.
    for (int y = 0; y < map.Height(); ++y)
      for (int x = 0; x < map.Width(); ++x) EXPECT_FALSE(map.At(x, y)) << c.what;
  }
}

TEST(Polygon, StopsAtTheNodeLimit) {
  PixelMap map(100, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) map.Set(x, y);
  Nodes n = GrowPolygon(map, 0, 0, 200);
  EXPECT_LT(n.size(), 200u);
  int left = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) left += map.At(x, y);
  EXPECT_GT(left, 0);
  // Pixels are either enclosed or still in the map, so none may be lost when growing stops early.
  EXPECT_EQ(TwiceArea(n), 2 * (10000 - left));
}

// The fast growing matches the plain rules node for node, pixel for pixel, on
// random pictures of blobs, noise and stripes, with and without the node limit.
TEST(Polygon, MatchesThePlainRules) {
  std::mt19937 rng(11);
  int polygons = 0, limited = 0;
  // The picture kind changes with round % 3 and the limit with round % 2, so six rounds in a row
  // cover each pairing.
  for (int round = 0; round < 150; ++round) {
    const int w = 3 + static_cast<int>(rng() % 70), h = 3 + static_cast<int>(rng() % 70);
    const int density = static_cast<int>(rng() % 100);
    PixelMap fast(w, h), plain(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        bool set = round % 3 == 0 ? static_cast<int>(rng() % 100) < density
                 : round % 3 == 1 ? ((x / 3 + y / 5 + static_cast<int>(rng() % 4)) % 3 != 0)
                                  : ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) <
                                     static_cast<int>(rng() % (w * h / 2 + 1)));
        if (set) fast.Set(x, y), plain.Set(x, y);
      }
    }
    // The largest map has 72 * 72 = 5184 pixels. With at most two more nodes per pixel an outline
    // stays below 10400, so 30000 works as no limit.
    const int maxNodes = round % 2 ? 200 : 30000;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Both maps lose pixels as polygons grow, so a difference in what was taken shows up here
        // as well.
        ASSERT_EQ(fast.At(x, y), plain.At(x, y)) << round;
        if (!fast.At(x, y)) continue;
        std::vector<Node> a = GrowPolygon(fast, x, y, maxNodes);
        std::vector<Node> b = test::ReferenceGrowPolygon(plain, x, y, maxNodes);
        ASSERT_EQ(a, b) << "round " << round << " at " << x << "," << y;
        ++polygons;
        // Counts outlines that are still long after merging, under either limit, to show that the
        // pictures were not all simple.
        limited += a.size() > 150;
      }
    }
  }
  EXPECT_GT(polygons, 1000);
  EXPECT_GT(limited, 0);
}

}  // namespace
}  // namespace pixmill
