// The straights and basic shapes through their definitions: create checks,
// outlines and port placements in a network.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "basic_shapes_fixture.h"

namespace {

bool near(const affineTransform& a, const affineTransform& b) {
  return std::fabs(a.tx - b.tx) < 1e-9 && std::fabs(a.ty - b.ty) < 1e-9 &&
         std::fabs(std::remainder(a.angle() - b.angle(), 2 * M_PI)) < 1e-9;
}

TEST(BasicShapes, StraightWithLengthEndsWhereItsLengthSays) {
  struct Case {
    const char* name;
    std::vector<ShapeArg> args;
    affineTransform cout;
    const char* outline;
  };
  const Case cases[] = {
      {"Straight", {ShapeArg(), 100.0}, afTranslation(100, 0),
       "0.000000\t1.000000\n100.000000\t1.000000\n100.000000\t-1.000000\n0.000000\t-1.000000\n"},
      {"Rectangle", {ShapeArg(), 0.0}, afTranslation(0, 0), ""},
      {"StraightOffset", {ShapeArg(), 100.0, 2.0}, afTranslation(100, 2),
       "0.000000\t1.000000\n100.000000\t3.000000\n100.000000\t1.000000\n0.000000\t-1.000000\n"},
      {"StraightOffset", {ShapeArg(), 50.0}, afTranslation(50, 0), ""},
  };
  for (const Case& c : cases) {
    ShapeFixture f;
    const int32_t n = f.place(c.name, c.args, {}, 2.0);
    ASSERT_NE(n, 0) << c.name;
    int32_t state = 0;
    EXPECT_TRUE(near(f.port(n, "cout", state), c.cout)) << c.name;
    EXPECT_EQ(state, mlNetwork::stateAbsolute);
    const std::string dump = f.dump();
    EXPECT_NE(dump.find(c.outline), std::string::npos) << c.name << "\n" << dump;
  }
}

TEST(BasicShapes, StraightRefusesANegativeLength) {
  ShapeFixture f;
  EXPECT_EQ(f.make("Straight", {ShapeArg(), -1.0}), nullptr);
  EXPECT_EQ(f.owner.text(), " == err @ 10 : Length is too small == line 7\n");
}

}  // namespace
