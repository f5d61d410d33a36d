/*
 * Evaluates curve shapes by formula or through other curves, and tells how far a step may go.
 * Shapes with their own formula leave the outputs untouched for t outside [0, 1]. Curves with a
 * width supply their centre line through evaluateCentre and leave the rest to btWCurve, except
 * where a shape has a shorter answer for its edge. Composite curves mix, chain or forward to
 * members, while an expression curve differentiates its function numerically and builds fits of
 * itself on the first step question.
 */
#include "num/curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "data/stderror.h"
#include "num/curvefit.h"
#include "num/ndiff.h"
#include "num/planegeometry.h"
#include "num/quadratic.h"

namespace {

using std::numbers::pi;

bool outsideUnit(double t) { return t < 0 || t > 1; }

void put(shapePoint* out, double x, double y) {
  if (out) *out = shapePoint{x, y};
}

}  // namespace

// --- taper ---------------------------------------------------------------------

btTaper::btTaper(const widthBase& w, double length, double offset, double s, double e)
    : btWCurve(w, s, e), L(length), h(offset) {}

void btTaper::evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (outsideUnit(t)) return;
  put(pos, L * t, h * t);
  put(d1, L, h);
  put(d2, 0, 0);
  put(d3, 0, 0);
}

// The edge lies half a width above the centre line, measured along y and not across the line. With
// L = 100, h = 10 and width 2, t = 0.5 gives (50, 5 + 1). The tests around put spare width calls
// for outputs that are not wanted.
void btTaper::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (outsideUnit(t)) return;
  if (pos) put(pos, L * t, h * t + width->value(t) / 2);
  if (d1) put(d1, L, h + width->derivative(t) / 2);
  if (d2) put(d2, 0, width->derivative2(t) / 2);
  if (d3) put(d3, 0, width->derivative3(t) / 2);
}

// With a linear width the edge is straight too, so no chord deviates from it and a step may take
// the whole rest. This and the next three methods leave other widths to btWCurve.
double btTaper::maxDeviation(double t, double dt) const {
  return width->isLinear() ? 0 : btWCurve::maxDeviation(t, dt);
}
double btTaper::maxDeviationAt(double t, double dt) const {
  return width->isLinear() ? 0 : btWCurve::maxDeviationAt(t, dt);
}
double btTaper::pathStep(double t, double tEnd, double tol) const {
  return width->isLinear() ? tEnd - t : btWCurve::pathStep(t, tEnd, tol);
}
double btTaper::angleStep(double t, double tEnd, double angle) const {
  return width->isLinear() ? tEnd - t : btWCurve::angleStep(t, tEnd, angle);
}

// --- circular bend -------------------------------------------------------------------

btBend::btBend(const widthBase& w, double radius, double angle, double s, double e)
    : btWCurve(w, s, e), btRA{radius, angle} {}

void btBend::evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (outsideUnit(t)) return;
  // The arc starts at the origin along x and turns about (0, s R), upwards for positive A. With R
  // = 10, A = pi/2 ends at (10, 10) and A = -pi/2 at (10, -10). Squares can use A itself; odd
  // powers need a, as the sign is already in s.
  const double a = std::fabs(A), s = A < 0 ? -1 : 1, phi = t * a, c = std::cos(phi), n = std::sin(phi);
  put(pos, R * n, s * R * (1 - c));
  put(d1, R * a * c, s * R * a * n);
  put(d2, -R * A * A * n, s * R * A * A * c);
  put(d3, -R * a * a * a * c, -s * R * a * a * a * n);
}

void btBend::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (outsideUnit(t)) return;
  const double s = A < 0 ? -1 : 1, phi = t * std::fabs(A);
  // Left of travel is towards the centre of a left turn, away from it in a right turn.
  const double rho = R - s * width->value(t) / 2;
  // With R = 10 and width 2, rho is 9 in a left turn and 11 in a right turn; at t = 0 both give
  // (0, 1), half a width to the left.
  put(pos, rho * std::sin(phi), s * (R - rho * std::cos(phi)));
  derivatives(t, d1, d2, d3);
}

double btBend::maxDeviation(double t, double dt) const {
  if (!width->isConstant()) return btWCurve::maxDeviation(t, dt);
  return R * (1 - std::cos(dt * std::fabs(A) / 2));
}

double btBend::maxDeviationAt(double t, double dt) const {
  return width->isConstant() ? dt / 2 : btWCurve::maxDeviationAt(t, dt);
}

double btBend::pathStep(double t, double tEnd, double tol) const {
  if (!width->isConstant()) return btWCurve::pathStep(t, tEnd, tol);
  // Solves the height of an arc over its chord, as in maxDeviation, for the step. R = 100, A = 1
  // and tol = 0.5 give 2 acos(0.995), about 0.2. The clamp keeps acos defined when tol exceeds the
  // diameter; the step is then a full turn, cut to the rest.
  const double step = 2 * std::acos(std::clamp(1 - tol / std::fabs(R), -1.0, 1.0)) / std::fabs(A);
  return std::min(tEnd - t, step);
}

// --- S-bends ---------------------------------------------------------------------------

btCosBend::btCosBend(const widthBase& w, double length, double offset, double s, double e)
    : btWCurve(w, s, e), L(length), h(offset) {}

void btCosBend::evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (outsideUnit(t)) return;
  constexpr double pi2 = 9.869604401089358, pi3 = 31.006276680299816;
  // Half a cosine wave lifts y from 0 to h. The slope is 0 at both ends, but the second derivative
  // there is h/2 pi^2 in size, so the curvature jumps where a straight piece joins.
  const double c = std::cos(pi * t), n = std::sin(pi * t);
  put(pos, L * t, h / 2 * (1 - c));
  put(d1, L, h / 2 * pi * n);
  put(d2, 0, h / 2 * pi2 * c);
  put(d3, 0, -h / 2 * pi3 * n);
}

btSinBend::btSinBend(const widthBase& w, double length, double offset, double s, double e)
    : btWCurve(w, s, e), L(length), h(offset) {}

void btSinBend::evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (outsideUnit(t)) return;
  constexpr double fourPi2 = 39.47841760435743;
  // Subtracting the sine makes the second derivative 0 at both ends as well as the slope, so a
  // straight piece joins without a curvature jump. The middle is steepest, with dy/dt = 2h.
  const double c = std::cos(2 * pi * t), n = std::sin(2 * pi * t);
  put(pos, L * t, h * (t - n / (2 * pi)));
  put(d1, L, h * (1 - c));
  put(d2, 0, 2 * pi * h * n);
  put(d3, 0, fourPi2 * h * c);
}

// --- polynomial ---------------------------------------------------------------------------

btPolynom::btPolynom(const widthBase& w, const ccGenericStore<shapePoint>& p, double scale, double st, double e)
    : btWCurve(w, st, e), coefficients(p.count()), s(scale) {
  for (uint32_t i = 0; i < p.count(); ++i) coefficients.append(*p.at(i));
}

btPolynom::btPolynom(const widthBase& w, uint32_t capacity, double scale, double st, double e)
    : btWCurve(w, st, e), coefficients(capacity), s(scale) {}

void btPolynom::evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (outsideUnit(t)) return;
  const double u = s * t;
  shapePoint* outs[4] = {pos, d1, d2, d3};
  double scale = 1;
  for (int order = 0; order < 4; ++order, scale *= s) {
    if (!outs[order]) continue;
    // Horner over i >= order of i!/(i-order)! P_i u^(i-order).
    shapePoint sum;
    // i counts down from count - 1 to order inclusive; with too few coefficients the body never
    // runs and the derivative is (0, 0). Example: P2 = 1 alone, s = 2, t = 0.5, order 1: u = 1,
    // falling = 2, sum = 2, and scale 2 makes it 4, the slope of (2t)^2.
    for (uint32_t i = coefficients.count(); i-- > static_cast<uint32_t>(order);) {
      double falling = 1;
      for (int j = 0; j < order; ++j) falling *= static_cast<double>(i - j);
      sum = shapePoint{sum.x * u + falling * coefficients[i].x, sum.y * u + falling * coefficients[i].y};
    }
    *outs[order] = shapePoint{scale * sum.x, scale * sum.y};
  }
}

// --- centre path ---------------------------------------------------------------------------

btCenterPath::btCenterPath(const widthBase& w, const ccRefPtr<btCurve>& position, const ccRefPtr<btCurve>& first,
                           const ccRefPtr<btCurve>& second, const ccRefPtr<btCurve>& third, double s, double e)
    : btWCurve(w, s, e), curves{position, first, second, third} {}

void btCenterPath::evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2,
                                  shapePoint* d3) const {
  shapePoint* outs[4] = {pos, d1, d2, d3};
  // Curve k gives output k and, as its own derivatives, the outputs above k
  // that have no curve of their own.
  for (int k = 0; k < 4; ++k) {
    if (!outs[k] || !curves[k]) continue;
    shapePoint* mine[4] = {outs[k], nullptr, nullptr, nullptr};
    for (int j = k + 1; j < 4 && !curves[j]; ++j) mine[j - k] = outs[j];
    curves[k]->evaluate(t, mine[0], mine[1], mine[2], mine[3]);
  }
}

// --- mix and width ratio --------------------------------------------------------------------

btCurveRatio::btCurveRatio(const ccRefPtr<btCurve>& first, const ccRefPtr<btCurve>& second, double ratio, double s,
                           double e)
    : btNoIO_Curve(s, e, 1e-14), c1(first), c2(second), r(ratio) {}

void btCurveRatio::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  // At -1 only c2 counts and at 1 only c1, so the other is not evaluated. The bound is so small
  // that the test amounts to equality.
  if (std::fabs(r + 1) < 1e-300) {
    if (c2) c2->evaluate(t, pos, d1, d2, d3);
    return;
  }
  if (std::fabs(r - 1) < 1e-300) {
    if (c1) c1->evaluate(t, pos, d1, d2, d3);
    return;
  }
  // Zeros stand in for a missing curve. f maps r from [-1, 1] to [0, 1], so r = 0.5 weighs c1 by
  // 0.75 and c2 by 0.25.
  shapePoint one[4], two[4];
  shapePoint* outs[4] = {pos, d1, d2, d3};
  const auto want = [&](shapePoint* values, int i) { return outs[i] ? &values[i] : nullptr; };
  if (c1) c1->evaluate(t, want(one, 0), want(one, 1), want(one, 2), want(one, 3));
  if (c2) c2->evaluate(t, want(two, 0), want(two, 1), want(two, 2), want(two, 3));
  const double f = (r + 1) / 2;
  for (int i = 0; i < 4; ++i) {
    if (outs[i]) put(outs[i], two[i].x + (one[i].x - two[i].x) * f, two[i].y + (one[i].y - two[i].y) * f);
  }
}

btWratio::btWratio(const widthBase& w1, const widthBase& w2, double ratio, const btCurve* baseCurve)
    : widthRatio(w1, w2, ratio), btWCurve(static_cast<const widthRatio&>(*this), 0, 1), base(baseCurve) {}

void btWratio::evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (outsideUnit(t) || !base) return;
  base->evaluate(t, pos, d1, d2, d3);
}

// --- cubic interconnect ------------------------------------------------------------------------

btInterconnect::btInterconnect() : btCurve(0, 1, 1e-14) {}

btInterconnect::btInterconnect(const btCurve& source, double a, double b) : btCurve(a, b, 1e-14) {
  shapePoint p0, t0, p1, t1;
  source.evaluate(a, &p0, &t0, nullptr, nullptr);
  source.evaluate(b, &p1, &t1, nullptr, nullptr);
  const double h = b - a;
  if (h == 0) {
    a3 = p0;
    return;
  }
  // In s = t - a: p0 + t0 s + c2 s^2 + c3 s^3; then expanded in t.
  const auto coefficients = [&](double P0, double T0, double P1, double T1, double& k0, double& k1, double& k2,
                                double& k3) {
    // The cubic matches position and slope at both ends, so neighbouring pieces join with equal
    // slopes. P0 = 0, P1 = 1, zero end slopes and h = 1 give slope 1, c2 = 3, c3 = -2, that is 3
    // s^2 - 2 s^3.
    const double slope = (P1 - P0) / h;
    const double c2 = (3 * slope - 2 * T0 - T1) / h, c3 = (T0 + T1 - 2 * slope) / (h * h);
    // k0 belongs to t^3 and k3 is the constant; at a = 0 they are just c3, c2, T0 and P0.
    k0 = c3;
    k1 = c2 - 3 * c3 * a;
    k2 = T0 - 2 * c2 * a + 3 * c3 * a * a;
    k3 = P0 - T0 * a + c2 * a * a - c3 * a * a * a;
  };
  coefficients(p0.x, t0.x, p1.x, t1.x, a0.x, a1.x, a2.x, a3.x);
  coefficients(p0.y, t0.y, p1.y, t1.y, a0.y, a1.y, a2.y, a3.y);
}

void btInterconnect::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (outsideUnit(t)) return;
  put(pos, ((a0.x * t + a1.x) * t + a2.x) * t + a3.x, ((a0.y * t + a1.y) * t + a2.y) * t + a3.y);
  put(d1, (3 * a0.x * t + 2 * a1.x) * t + a2.x, (3 * a0.y * t + 2 * a1.y) * t + a2.y);
  put(d2, 6 * a0.x * t + 2 * a1.x, 6 * a0.y * t + 2 * a1.y);
  put(d3, 6 * a0.x, 6 * a0.y);
}

double btInterconnect::angleStep(double t, double tEnd, double angle) const {
  if (std::fabs(angle) < 1e-14) return 0;
  shapePoint d1, d2;
  evaluate(t, nullptr, &d1, &d2, nullptr);
  const shapePoint a3x3{3 * a0.x, 3 * a0.y};
  // The direction at t + sigma is d1 + sigma d2 + sigma^2 a3x3. Its cross product with d1 is X
  // sigma + Y sigma^2, its dot product Q + D1 sigma + D2 sigma^2, and their quotient is the
  // tangent of the turn.
  const double X = crossProduct(d1, d2), Y = crossProduct(d1, a3x3);
  const double Q = dotProduct(d1, d1), D1 = dotProduct(d1, d2), D2 = dotProduct(d1, a3x3);
  const double rest = tEnd - t, tangent = std::tan(angle);
  const auto off = [&](double sigma) { return std::fabs(turnAngle(t, sigma) - angle) > 1e-12; };
  if (std::fabs(tangent) < 1e-14) {
    double sigma = std::fabs(X / Y);
    if (off(sigma)) sigma = 0;
    return std::min(sigma, rest);
  }
  if (nearInteger(2 * angle / pi)) {
    // A right angle makes the dot product 0. The first root is checked against the real turn
    // before the second is taken.
    quadraticEquation q{D2, D1, Q, 0, 0};
    const int roots = quadraticRoots(q);
    double sigma = std::fabs(q.root1);
    if (roots == 0) sigma = rest;
    else if (off(sigma)) sigma = roots == 2 ? std::fabs(q.root2) : 0;
    return std::min(sigma, rest);
  }
  // Both senses of the turn are solved, one sign each, and the ordered set puts the nearest
  // positive root first. d1 = (1, 0), d2 = (0, 2), a0 = 0 and angle pi/4 give 1 - 2 sigma = 0, so
  // sigma = 0.5. Without a positive root the rest is taken.
  std::set<double> positive;
  for (double sense : {-1.0, 1.0}) {
    quadraticEquation q{D2 * tangent + sense * Y, D1 * tangent + sense * X, Q * tangent, 0, 0};
    const int roots = quadraticRoots(q);
    if (roots >= 1 && q.root1 > 0) positive.insert(q.root1);
    if (roots == 2 && q.root2 > 0) positive.insert(q.root2);
  }
  return positive.empty() ? rest : std::min(*positive.begin(), rest);
}

char* btInterconnect::getTypeName(char* buffer) const { return putTypeName(buffer, "Curve_Bezier"); }

int btInterconnect::declareTags(Parse_IO_Object& tags) {
  declareCurveTags(tags);
  tags.addTag(IO_Object_Tag(this, "a0", &a0, true));
  tags.addTag(IO_Object_Tag(this, "a1", &a1, true));
  tags.addTag(IO_Object_Tag(this, "a2", &a2, true));
  tags.addTag(IO_Object_Tag(this, "a3", &a3, true));
  return 0;
}

// --- series ----------------------------------------------------------------------------------

btCurveSeries::btCurveSeries(uint32_t count, double s, double e, double eps) : btCurve(s, e, eps), n(count) {}

char* btCurveSeries::getTypeName(char* buffer) const { return putTypeName(buffer, "Curve_Series"); }

void btCurveSeries::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (n == 0) return;
  // The range is shared equally. Over [0, 1] with n = 4, t = 0.6 gives e = 0.25, member 2 and
  // local 0.4. An inner joint belongs to the member on its right, while te goes to the last member
  // through the k == n case.
  const double e = (te - ts) / n, position = std::floor((t - ts) / e);
  // Outside the members (or without numbers) the index lies past the end.
  uint32_t k = position >= 0 && position <= n ? static_cast<uint32_t>(position) : n + 1;
  if (k == n) k = n - 1;
  const ccRefPtr<btCurve>& member = members[k];
  const affineTransform& placement = transforms[k];
  if (!member) return;
  // Rounding can put the local parameter of an end just outside [0, 1],
  // where a member writes nothing.
  const double local = std::clamp((t - (ts + k * e)) / e, 0.0, 1.0);
  member->evaluate(local, pos, d1, d2, d3);
  if (pos) *pos = placement.map(*pos);
  // Derivatives are directions, so the placement's shift must not act on them. The local parameter
  // runs 1 / e times as fast as t, so order j is divided by e^j: with e = 0.25 the first
  // derivative grows 4 times, the second 16. scale also advances past null outputs, which keeps
  // the order right.
  const affineTransform linear = placement.linearPart();
  double scale = 1;
  for (shapePoint* out : {d1, d2, d3}) {
    scale *= e;
    if (out) {
      const shapePoint v = linear.map(*out);
      *out = shapePoint{v.x / scale, v.y / scale};
    }
  }
}

// --- expression curves ----------------------------------------------------------------------------

namespace {

shapePoint complexPoint(const refStdFunction& f, double t) {
  shapePoint p;
  f.valuePair(t, p.x, p.y);
  return p;
}

}  // namespace

btExprCurve::btExprCurve(const refStdFunction& function, double s, double e)
    : btNoIO_Curve(s, e, 1e-14), f(function) {}

btExprCurve::~btExprCurve() {
  delete parabolic_;
  delete bezier_;
}

void btExprCurve::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (curve) {
    curve->evaluate(t, pos, d1, d2, d3);
    return;
  }
  if (outsideUnit(t)) return;
  if (pos) *pos = complexPoint(f, t);
  numericDerivative([this](double x) { return complexPoint(f, x); }, t, ts, te, d1, d2, d3);
}

FitCurve& btExprCurve::ownParabolicFit() const {
  // Building evaluates this curve, and its own function branch never asks for a fit, so the two do
  // not recurse. If building throws, the pointer stays null and the next call tries again.
  if (!parabolic_) parabolic_ = new FitCurve(*this, ts, te, 0.001, true);
  return *parabolic_;
}

FitbtInterConnect& btExprCurve::ownBezierFit() const {
  if (!bezier_) bezier_ = new FitbtInterConnect(*this, ts, te, 0.001, true);
  return *bezier_;
}

// Path steps use the parabolas and angle steps the cubics, because the cubic fit raises on path
// questions. Both fits measure to the end of a piece and ignore tEnd.
double btExprCurve::maxDeviationAt(double t, double dt) const { return ownParabolicFit().maxDeviationAt(t, dt); }
double btExprCurve::pathStep(double t, double tEnd, double tol) const {
  return ownParabolicFit().pathStep(t, tEnd, tol);
}
double btExprCurve::angleStep(double t, double tEnd, double angle) const {
  return ownBezierFit().angleStep(t, tEnd, angle);
}

btExprWidthCurve::btExprWidthCurve(const widthBase& w, const refStdFunction& function, double s, double e)
    : btWCurve(w, s, e), f(function) {}

void btExprWidthCurve::evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2,
                                      shapePoint* d3) const {
  if (outsideUnit(t)) return;
  if (pos) *pos = complexPoint(f, t);
  centreDerivatives(t, d1, d2, d3);
}
