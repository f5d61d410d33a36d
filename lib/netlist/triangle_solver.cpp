// The triangle solver. Angles are indices 0 to 2 (A, B, C), the side
// opposite angle k is index k + 3.
#include <cmath>

#include "netlist/shapeargs.h"
#include "netlist/triangle.h"

namespace {

using mlShapeArgs::pi;
using Values = mlTriangleValues;

// Sines that rounding lifts just past 1 belong to a right angle.
constexpr double kSineSlack = 1e-12;

bool angleFits(double x) { return x > 0 && x < pi; }

double& angle(Values& t, int k) { return t.v[k]; }
double& side(Values& t, int k) { return t.v[k + 3]; }

// The angle of side z in the triangle of sides x, y, z (law of cosines).
double cosineAngle(double x, double y, double z) {
  const double ratio = (x * x + y * y - z * z) / (2 * x * y);
  return std::acos(std::fmax(-1.0, std::fmin(1.0, ratio)));
}

// One angle g and the two sides p and q: g is enclosed by them, or lies
// opposite p.
const char* angleAndTwoSides(Values& t, int g, int p, int q) {
  if (!(side(t, p) > 0) || !(side(t, q) > 0)) return mlDef_Triangle::lengthNotPositive;
  if (!angleFits(angle(t, g))) return mlDef_Triangle::angleRange;
  if (g != p && g != q) {
    const double x = side(t, p), y = side(t, q);
    side(t, g) = std::sqrt(x * x + y * y - 2 * x * y * std::cos(angle(t, g)));
    angle(t, p) = cosineAngle(y, side(t, g), x);
    angle(t, q) = pi - angle(t, g) - angle(t, p);
    return nullptr;
  }
  const int other = g == p ? q : p;
  const int third = 3 - g - other;
  const double sine = std::sin(angle(t, g)) * side(t, other) / side(t, g);
  if (!(sine <= 1 + kSineSlack)) return mlDef_Triangle::incompatible;
  angle(t, other) = std::asin(std::fmin(1.0, sine));  // of two triangles, the acute angle
  angle(t, third) = pi - angle(t, g) - angle(t, other);
  if (!(angle(t, third) > 0)) return mlDef_Triangle::incompatible;
  side(t, third) = std::sin(angle(t, third)) * side(t, g) / std::sin(angle(t, g));
  return nullptr;
}

// Two angles and one side.
const char* twoAnglesAndSide(Values& t) {
  int missing = -1;
  for (int k = 0; k < 3; ++k)
    if (!t.set[k]) missing = k;
  int s = -1;
  for (int k = 0; k < 3; ++k)
    if (t.set[k + 3]) s = k;
  if (missing < 0 || s < 0) return mlDef_Triangle::allNeeded;
  for (int k = 0; k < 3; ++k)
    if (k != missing && !angleFits(angle(t, k))) return mlDef_Triangle::angleRange;
  angle(t, missing) = pi - angle(t, (missing + 1) % 3) - angle(t, (missing + 2) % 3);
  if (!angleFits(angle(t, missing))) return mlDef_Triangle::angleRange;
  if (!(side(t, s) > 0)) return mlDef_Triangle::lengthNotPositive;
  for (int k = 0; k < 3; ++k)
    if (k != s) side(t, k) = std::sin(angle(t, k)) * side(t, s) / std::sin(angle(t, s));
  return nullptr;
}

}  // namespace

int mlTriangleValues::setCount() const {
  int n = 0;
  for (bool s : set) n += s ? 1 : 0;
  return n;
}

const char* mlSolveTriangleSides(mlTriangleValues& t) {
  const double a = t.v[Values::a], b = t.v[Values::b], c = t.v[Values::c];
  if (!(a > 0) || !(b > 0) || !(c > 0)) return mlDef_Triangle::lengthNotPositive;
  if (c >= a + b || b >= a + c || a >= b + c) return mlDef_Triangle::incompatible;
  t.v[Values::A] = cosineAngle(b, c, a);
  t.v[Values::B] = cosineAngle(c, a, b);
  t.v[Values::C] = pi - t.v[Values::A] - t.v[Values::B];
  return nullptr;
}

const char* mlSolveTriangleGeneral(mlTriangleValues& t) {
  int sides[3], n = 0, g = -1;
  for (int k = 0; k < 3; ++k) {
    if (t.set[k + 3]) sides[n++] = k;
    if (t.set[k]) g = k;
  }
  if (n != 2) return twoAnglesAndSide(t);
  if (g < 0) return mlDef_Triangle::allNeeded;
  return angleAndTwoSides(t, g, sides[0], sides[1]);
}
