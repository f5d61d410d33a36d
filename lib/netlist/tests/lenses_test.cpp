// The lenses: their output ports and slices against the closed forms, the
// areas of the drawn outlines against circular segments, sliced ellipses
// and rectangle plus cap, and the values whose formulas have no meaning.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "photonic_fixture.h"

namespace {

// The outlines of a mask dump: per element its points.
std::vector<std::vector<shapePoint>> outlines(const std::string& dump) {
  std::vector<std::vector<shapePoint>> out;
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.rfind('\t');
    if (tab == std::string::npos || line.find('\t') == tab) continue;  // a point, or nothing
    const int n = std::stoi(line.substr(tab + 1));
    std::vector<shapePoint> points;
    for (int i = 0; i < n && std::getline(in, line); ++i) {
      double x = 0, y = 0;
      std::sscanf(line.c_str(), "%lf\t%lf", &x, &y);
      points.push_back({x, y});
    }
    out.push_back(points);
  }
  return out;
}

double area(const std::vector<shapePoint>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const shapePoint& u = p[i];
    const shapePoint& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::fabs(a) / 2;
}

// The area of a disc of radius R between the chords at x = a and x = b
// from its centre.
double discBetween(double R, double a, double b) {
  auto F = [R](double x) { return x * std::sqrt(R * R - x * x) + R * R * std::asin(x / R); };
  return F(b) - F(a);
}

// The same for an ellipse of radii rx (along x) and rz.
double ellipseBetween(double rx, double rz, double a, double b) { return rz / rx * discBetween(rx, a, b); }

struct LensCase {
  const char* name;
  std::vector<double> args;
  double length;  // where "cout" lies
  double area;
};

TEST(Lenses, PortsAndAreas) {
  const double t0 = 0.2, t1 = 0.9;
  const double x0 = 60 * std::cos(0.8 * M_PI), x1 = 60 * std::cos(0.1 * M_PI);
  const LensCase cases[] = {
      {"EllipseSliced", {60, 30, 0, 1}, 120, M_PI * 60 * 30},
      {"EllipseSliced", {60, 30, t0, t1}, x1 - x0, ellipseBetween(60, 30, x0, x1)},
      {"ArcLens", {10, 5, 2}, 5, discBetween(10, -2, 3)},
      {"ArcLens", {5, 5, 5}, 5, discBetween(5, -5, 0)},
      {"HyperbolicLens", {10, 12.8}, 12.8, discBetween(10, -2.8, 10)},
      {"HyperbolicLens", {10, 20}, 20, M_PI * 100},
      {"EllipticalLens", {10, 1, 0.4}, 1, 0.6 * 5.6 + discBetween(10, 9.6, 10)},
      {"EllipticalLens", {10, 10, 10}, 10, discBetween(10, 0, 10)},
  };
  for (const LensCase& c : cases) {
    const std::string what = std::string(c.name) + " " + std::to_string(c.args[1]);
    PhotonicFixture f;
    const int32_t lens = f.place(c.name, c.args);
    ASSERT_NE(lens, 0) << what << f.owner.text();
    expectFrame(f.port(lens, "cout"), c.length, 0, 0, 1e-9, what);
    double drawn = 0, left = 1e300, right = -1e300;
    for (const auto& outline : outlines(f.dump())) {
      drawn += area(outline);
      for (const shapePoint& p : outline) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << what;
        left = std::fmin(left, p.x);
        right = std::fmax(right, p.x);
      }
    }
    EXPECT_NEAR(drawn, c.area, 2e-3 * c.area) << what;
    EXPECT_NEAR(left, 0, 1e-6) << what;
    EXPECT_NEAR(right, c.length, 1e-6) << what;
  }
}

// The focus of the hyperbolic lens lies R beyond its input.
TEST(Lenses, HyperbolicFocus) {
  PhotonicFixture f;
  const int32_t lens = f.place("HyperbolicLens", {10, 15});
  expectFrame(f.port(lens, "foc"), 10, 0, 0, 1e-12, "foc");
  netHyperbolicLens direct(nullptr, nullptr, 10, 5);  // the cap the definition would refuse
  EXPECT_NEAR(direct.xAt(direct.ts), 5, 1e-12);
  expectFrame(direct.portTransform(mlPortCode("foc")), 10, 0, 0, 1e-12, "direct foc");
}

// A zero radius leaves 0 / 0 in the slice parameters of the lenses; a cap
// wider than the disc has none: both are refused, equal values pass.
TEST(Lenses, RefusedValues) {
  const struct {
    const char* name;
    std::vector<double> args;
    const char* message;  // null: accepted
  } cases[] = {
      {"ArcLens", {0, 0, 0}, "Radius is too small"},
      {"EllipticalLens", {0, 0, 0}, "Radius is too small"},
      {"HyperbolicLens", {0, 0}, "Radius is too small"},
      {"HyperbolicLens", {10, 20.01}, "Effective Length should be at most twice the Radius"},
      {"HyperbolicLens", {10, 9.9}, "Effective Length should be bigger than Radius"},
      // Negative radii and a negative end are refused; zero radii, an empty
      // slice and a start before 0 pass.
      {"EllipseSliced", {-1, 5, 0, 1}, "Radius (Z axis) is too small"},
      {"EllipseSliced", {10, -1, 0, 1}, "Radius (X axis) is too small"},
      {"EllipseSliced", {0, 5, 0, 1}, nullptr},
      {"EllipseSliced", {10, 0, 0, 1}, nullptr},
      {"EllipseSliced", {10, 5, -0.1, 0.5}, nullptr},
      {"EllipseSliced", {10, 5, 0, 1.1}, nullptr},
      {"EllipseSliced", {10, 5, 0.4, 0.4}, nullptr},
      {"EllipseSliced", {10, 5, 0, 1}, nullptr},
      {"EllipseSliced", {10, 5, 0.9, 0.2}, nullptr},
      {"EllipseSliced", {10, 5, 0, -0.1}, "Timeline is too small"},
      {"ArcLens", {5, 4, 5}, "Length should be bigger than LeftCut"},
      {"EllipticalLens", {10, 12, 0.4}, "Radius should be bigger than Focus"},
      {"EllipticalLens", {10, 0.3, 0.4}, "Focus should be bigger than Effective Length"},
      {"ArcLens", {10, NAN, 1}, "Arguments must be finite numbers"},
  };
  for (const auto& c : cases) {
    PhotonicFixture f;
    std::vector<double> args = c.args;
    if (std::isnan(args.back()) || std::isnan(args[1])) args[1] = INFINITY;
    mlNetlistObj* made = f.make(c.name, args);
    if (!c.message) {
      EXPECT_NE(made, nullptr) << c.name << f.owner.text();
      continue;
    }
    EXPECT_EQ(made, nullptr) << c.name;
    EXPECT_NE(f.owner.text().find(c.message), std::string::npos) << c.name << ": " << f.owner.text();
  }
}

}  // namespace
