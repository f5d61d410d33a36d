#include "num/curve.h"

#include <algorithm>
#include <cmath>

#include "data/stderror.h"
#include "num/curvefit.h"
#include "num/ndiff.h"
#include "num/planegeometry.h"
#include "num/quadrature.h"
#include "num/width.h"

namespace {

class curveSpeed : public stdFunction {
 public:
  explicit curveSpeed(const btCurve& c) : curve(c) {}
  double value(double t) const override { return curve.speed(t); }
  const btCurve& curve;
};

}  // namespace

// --- btCurve ---------------------------------------------------------------

btCurve::find_maxd::find_maxd(const btCurve& c, double start, const shapePoint& ch, double dt)
    : curve(c), t(start), chord(ch) {
  eps = dt;
}

double btCurve::find_maxd::value(double x) const {
  shapePoint d1;
  curve.evaluate(t + x, nullptr, &d1, nullptr, nullptr);
  return d1.x * chord.y - d1.y * chord.x;
}

btCurve::btCurve(double start, double end, double eps)
    : err_f(eps), err_f2(std::sqrt(eps)), err_f3(std::cbrt(eps)), ts(start), te(end) {}

btCurve::btCurve(const btCurve& o)
    : IO_Base(), IO_Object(), err_f(o.err_f), err_f2(o.err_f2), err_f3(o.err_f3), ts(o.ts), te(o.te),
      parabolicTol(o.parabolicTol), bezierTol(o.bezierTol) {}

btCurve& btCurve::operator=(const btCurve& o) {
  if (this == &o) return *this;
  dropFits();
  err_f = o.err_f;
  err_f2 = o.err_f2;
  err_f3 = o.err_f3;
  ts = o.ts;
  te = o.te;
  parabolicTol = o.parabolicTol;
  bezierTol = o.bezierTol;
  return *this;
}

btCurve::~btCurve() { dropFits(); }

void btCurve::dropFits() const {
  delete parabolicCache_;
  parabolicCache_ = nullptr;
  delete bezierCache_;
  bezierCache_ = nullptr;
}

char* btCurve::getTypeName(char* buffer) const { return putTypeName(buffer, "Curve_None"); }
int btCurve::declareTags(Parse_IO_Object&) { return 0; }

void btCurve::declareCurveTags(Parse_IO_Object& tags) {
  tags.addTag(IO_Object_Tag(this, "err_f", &err_f, true));
  tags.addTag(IO_Object_Tag(this, "err_f2", &err_f2, true));
  tags.addTag(IO_Object_Tag(this, "err_f3", &err_f3, true));
  tags.addTag(IO_Object_Tag(this, "ts", &ts, true));
  tags.addTag(IO_Object_Tag(this, "te", &te, true));
}

double btCurve::chordDistance(double t, double dt, double d) const {
  if (d < 0 || d > dt) TR2L_RAISE("Invalid range for 'd'");
  if (std::fabs(d) < 1e-14 || std::fabs(d - dt) < 1e-14 || std::fabs(dt) < 1e-14) return 0;
  shapePoint p0, p1, pd;
  evaluate(t, &p0, nullptr, nullptr, nullptr);
  evaluate(t + dt, &p1, nullptr, nullptr, nullptr);
  evaluate(t + d, &pd, nullptr, nullptr, nullptr);
  const shapePoint chord{p1.x - p0.x, p1.y - p0.y}, offset{pd.x - p0.x, pd.y - p0.y};
  return std::fabs(crossProduct(chord, offset)) / vectorLength(chord);
}

double btCurve::maxDeviationAt(double t, double dt) const {
  const double width = dt <= 1e-6 ? 1e-6 : dt;
  shapePoint p0, p1;
  evaluate(t, &p0, nullptr, nullptr, nullptr);
  evaluate(t + width, &p1, nullptr, nullptr, nullptr);
  const find_maxd f(*this, t, shapePoint{p1.x - p0.x, p1.y - p0.y}, width);
  return f.rootBisection(0, width, 1e-6, 1e-6);
}

double btCurve::maxDeviation(double t, double dt) const {
  double d = maxDeviationAt(t, dt);
  if (d < 0) d = 1e-6;
  return chordDistance(t, dt, d);
}

double btCurve::pathStep(double t, double tEnd, double tol) const { return parabolicFit(tol).pathStep(t, tEnd, tol); }

double btCurve::angleStep(double t, double tEnd, double angle) const {
  return bezierFit(angle).angleStep(t, tEnd, angle);
}

double btCurve::curvatureRadius(double t) const {
  shapePoint d1, d2;
  evaluate(t, nullptr, &d1, &d2, nullptr);
  const double speed = vectorLength(d1);
  return speed * speed * speed / crossProduct(d1, d2);
}

double btCurve::speed(double t) const {
  shapePoint d1;
  evaluate(t, nullptr, &d1, nullptr, nullptr);
  return vectorLength(d1);
}

double btCurve::turnAngle(double t, double dt) const {
  shapePoint a, b;
  evaluate(t, nullptr, &a, nullptr, nullptr);
  evaluate(t + dt, nullptr, &b, nullptr, nullptr);
  // Rounding can put the cosine of parallel tangents just outside [-1, 1].
  return std::acos(std::clamp(dotProduct(a, b) / (vectorLength(a) * vectorLength(b)), -1.0, 1.0));
}

double btCurve::length(double t) const {
  const curveSpeed f(*this);
  ccQuadrature<double> quadrature(f, 1e-15, 512, 0x1p-64);
  quadrature.keepPartialSums = true;
  const double sum = quadrature.split(0, t);
  if (quadrature.failures() != 0) TR2L_WARNING("Arc length did not reach the requested accuracy");
  return sum;
}

namespace {

// The cached fit for tol: rebuilt over [ts, te] when there is none or its
// tolerance differs by more than 1e-12 (the old one is dropped first).
template <class Fit>
Fit& cachedFit(const btCurve& curve, Fit*& cache, double& cachedTol, double tol) {
  if (!cache || std::fabs(cachedTol - tol) > 1e-12) {
    delete cache;
    cache = nullptr;
    cachedTol = std::fabs(tol);
    cache = new Fit(curve, curve.ts, curve.te, std::fabs(tol), true);
  }
  return *cache;
}

}  // namespace

FitCurve& btCurve::parabolicFit(double tol) const { return cachedFit(*this, parabolicCache_, parabolicTol, tol); }

FitbtInterConnect& btCurve::bezierFit(double tol) const { return cachedFit(*this, bezierCache_, bezierTol, tol); }

// --- sampling ------------------------------------------------------------------

namespace {

// The largest distance of the curve between s and s + step from the chord
// over them: the distance at eight evenly spaced parameters, refined by the
// parabola through the largest one and its neighbours.
double sampledDeviation(const btCurve& curve, double s, double step) {
  constexpr int kParts = 8;
  shapePoint p[kParts + 1];
  for (int i = 0; i <= kParts; ++i) curve.evaluate(s + step * i / kParts, &p[i], nullptr, nullptr, nullptr);
  const shapePoint chord{p[kParts].x - p[0].x, p[kParts].y - p[0].y};
  const double length = vectorLength(chord);
  double d[kParts + 1] = {};
  int worst = 0;
  for (int i = 1; i < kParts; ++i) {
    const shapePoint v{p[i].x - p[0].x, p[i].y - p[0].y};
    d[i] = length > 0 ? std::fabs(crossProduct(chord, v)) / length : vectorLength(v);
    if (d[i] > d[worst]) worst = i;
  }
  if (worst == 0) return 0;
  const double a = d[worst - 1], b = d[worst], c = d[worst + 1], bend = a - 2 * b + c;
  // The vertex of the parabola through the three lies within half a part of the middle one.
  return bend < 0 ? b - (a - c) * (a - c) / (8 * bend) : b;
}

}  // namespace

// A path step from s whose chord stays within tol of this curve itself (the
// step of the parabolic fit is exact only on the fit, which may lie up to
// tol off the curve): shortened until the sampled deviation fits.
double btCurve::checkedPathStep(double s, double tol) const {
  double step = pathStep(s, te, tol);
  if (!(step > 0) || !(tol > 0)) return step;
  for (int tries = 0; tries < 64 && step > 1e-6; ++tries) {
    const double worst = sampledDeviation(*this, s, std::min(step, te - s));
    if (!(worst > tol * (1 + 1e-9))) break;
    // The deviation of a short arc grows with the square of its step.
    step *= std::clamp(0.95 * std::sqrt(tol / worst), 0.1, 0.9);
  }
  return std::max(step, 1e-6);
}

// One step of the adaptive walk from s. A step that is not positive (an
// angle step of 0, a failed search) falls back to 0.001, so the walk always
// moves on.
double btCurve::walkStep(const shapeSettings& settings, double s) const {
  double step = 0.001;
  const bool byPath = settings.flags & shapeSettings::byPath;
  if (byPath) step = checkedPathStep(s, settings.pathStep);
  if (settings.flags & shapeSettings::byAngle) {
    const double a = angleStep(s, te, settings.angleStep);
    if (!byPath || (1e-6 < a && a < step)) step = a;
  }
  return step > 0 ? step : 0.001;
}

uint32_t btCurve::sample(const shapeSettings* settings, ccVarArray<double>& list, int32_t count) const {
  list.clear();
  int32_t n = settings ? (settings->flags == 0 ? settings->count : 0) : count;
  if (n > 0) {
    if (n == 1) {
      list.append(ts);
      return 1;
    }
    const double spacing = (te - ts) / (n - 1);
    for (int32_t i = 0; i < n; ++i) list.append(ts + i * spacing);
    return list.count();
  }
  const shapeSettings walk = settings ? *settings : shapeSettings();
  list.append(ts);
  double s = ts;
  while (s < te && list.count() < sampleLimit) {
    const double next = s + walkStep(walk, s);
    // A step below the spacing of s still moves on by one double.
    s = next > s ? next : std::nextafter(s, te);
    if (s < te) list.append(s);
  }
  if (s < te) {
    // The walk needs more parameters than the limit: rather than one chord
    // to the end, the whole range evenly at the limit, and counted.
    ++cappedSamplings();
    return sample(nullptr, list, static_cast<int32_t>(sampleLimit));
  }
  list.append(te);
  return list.count();
}

uint32_t& btCurve::cappedSamplings() {
  thread_local uint32_t count = 0;
  return count;
}

bool btCurve::saveFits(const char* fileName, int kind, double tol) const {
  switch (kind) {
    case 1:
      return parabolicFit(tol).writeFile(fileName) == 0;
    case 2:
      return bezierFit(tol).writeFile(fileName) == 0;
    case 3: {
      IO_Object* both[2] = {&parabolicFit(tol), &bezierFit(tol)};
      return IO_Object::writeFile(fileName, both, 2) == 0;
    }
    default:
      return false;
  }
}

// --- btNoIO_Curve and btWCurve ----------------------------------------------------

namespace {

// Numerical derivatives over [ts, te] of the position that curve.*position
// answers (asked for the position alone; (0, 0) where it writes nothing).
template <class Curve, class Position>
void positionDerivatives(const Curve& curve, Position position, double t, shapePoint* d1, shapePoint* d2,
                         shapePoint* d3) {
  const ndiffPointSample sample = [&curve, position](double x) {
    shapePoint p;
    (curve.*position)(x, &p, nullptr, nullptr, nullptr);
    return p;
  };
  numericDerivative(sample, t, curve.ts, curve.te, d1, d2, d3);
}

}  // namespace

void btNoIO_Curve::derivatives(double t, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  positionDerivatives(*this, &btCurve::evaluate, t, d1, d2, d3);
}

btWCurve::btWCurve(const widthBase& w, double start, double end)
    : btNoIO_Curve(start, end, std::max(1.0, 1e-6) * w.cbrtEps), width(&w) {}

void btWCurve::centreDerivatives(double t, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  positionDerivatives(*this, &btWCurve::evaluateCentre, t, d1, d2, d3);
}

namespace {

// Tiny widths are widened to 0.001 of their sign; an exact 0 stays 0.
double edgeWidth(double w) {
  if (std::fabs(w) > 0.001) return w;
  return std::fabs(w) < 1e-300 ? 0.0 : std::copysign(0.001, w);
}

shapePoint plus(const shapePoint& a, double f, const shapePoint& b) { return {a.x + f * b.x, a.y + f * b.y}; }

}  // namespace

void btWCurve::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (t < 0 || t > 1) return;
  const double w = edgeWidth(width->value(t)), w1 = width->derivative(t);
  shapePoint c, c1, c2, c3;
  evaluateCentre(t, &c, &c1, d1 || d2 ? &c2 : nullptr, d2 ? &c3 : nullptr);
  const double L = vectorLength(c1);
  if (L < 1e-17) {
    if (pos) *pos = c;
    for (shapePoint* out : {d1, d2, d3}) {
      if (out) *out = shapePoint{};
    }
    return;
  }
  const shapePoint n{-c1.y / L, c1.x / L};  // left of travel
  const double k = dotProduct(c1, c2) / (L * L);
  const shapePoint n1 = plus(shapePoint{-c2.y / L, c2.x / L}, -k, n);
  if (pos) *pos = plus(c, w / 2, n);
  if (d1) *d1 = plus(plus(c1, w1 / 2, n), w / 2, n1);
  if (d2) {
    const double k1 = dotProduct(c2, c2) / (L * L) + dotProduct(c1, c3) / (L * L) - 2 * k * k;
    shapePoint n2 = plus(shapePoint{-c3.y / L, c3.x / L}, -k / L, shapePoint{-c2.y, c2.x});
    n2 = plus(plus(n2, -k1, n), -k, n1);
    *d2 = plus(plus(plus(c2, width->derivative2(t) / 2, n), w1, n1), w / 2, n2);
  }
  // The edge's own third derivative (not the centre line's).
  if (d3) derivatives(t, nullptr, nullptr, d3);
}
