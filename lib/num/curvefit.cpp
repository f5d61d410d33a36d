/*
 * Replaces a curve by a chain of parabolas or cubics and answers step questions on that chain. A
 * fit keeps a pointer to its source and, at the first lookup unless told to build at once, halves
 * the parameter range into pieces ordered by t. Evaluation and steps then go to the piece that
 * holds t. A fit made for reading has itself as source, which tells the build step to leave the
 * pieces from the file alone.
 */
#include "num/curvefit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "data/inifile_item.h"
#include "data/stderror.h"
#include "num/ndiff.h"
#include "num/planegeometry.h"
#include "num/quadratic.h"

namespace {

// The subdivision shared by both fits: Piece(source, a, b) makes a piece.
// Intervals wait on a stack, left halves first, so pieces come out in order.
template <class Piece>
void subdivide(const btCurve& source, double ts, double te, double tolerance, ccVarArray<Piece>& pieces) {
  std::vector<std::pair<double, double>> pending{{ts, te}};
  while (!pending.empty()) {
    const auto [a, b] = pending.back();
    pending.pop_back();
    Piece piece(source, a, b);
    // Finished, waiting and current intervals together give the final count if nothing more is
    // split, and a split adds one, so the fit never exceeds fitPieceLimit. The negated test also
    // stops on a NaN width.
    const bool settled = !(b - a > 1e-6) || pieces.count() + pending.size() + 1 >= fitPieceLimit;
    if (!settled) {
      // A parabola meets the source at a, the middle and b by construction, so the middle would
      // show no error; the quarter point can.
      const double e = a + (b - a) / 4;
      shapePoint mine, theirs;
      piece.evaluate(e, &mine, nullptr, nullptr, nullptr);
      source.evaluate(e, &theirs, nullptr, nullptr, nullptr);
      if (std::hypot(mine.x - theirs.x, mine.y - theirs.y) > tolerance) {
        const double m = (a + b) / 2;
        pending.push_back({m, b});
        pending.push_back({a, m});
        continue;
      }
    }
    pieces.append(piece);
  }
}

// The first piece whose end is above t, or the last.
template <class Piece>
uint32_t findPiece(const ccVarArray<Piece>& pieces, double t) {
  const uint32_t n = pieces.count();
  if (n == 0) TR2L_RAISE("Curve fit without pieces");
  if (n == 1) return 0;
  // Bisects on the piece ends, which must rise with the index. With ends 0.25, 0.5 and 1, t = 0.25
  // moves hi to 1, then lo to 1, so a t on a joint belongs to the piece on its right. As hi starts
  // at n - 1, a t past the last end gives the last piece.
  uint32_t lo = 0, hi = n - 1;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (t < pieces[mid].te) hi = mid;
    else lo = mid + 1;
  }
  while (lo + 1 < n && t >= pieces[lo].te) ++lo;
  return lo;
}

// A fit read from a file needs at least one piece.
int checkPiecesRead(Parse_IO_Object& tags, const char* name) {
  if (std::strcmp(name, "Approximation") != 0) return 0;
  const IO_Object_Tag* tag = tags.findTag(name);
  const auto* list = tag ? tag->target<ccVarArray<IO_Object*>>() : nullptr;
  return list && list->count() > 0 ? 0 : 1;
}

}  // namespace

int32_t& curvePathSearchMethod() {
  static iniFileItem<int32_t> setting("mask.gridalg", 0, false);
  return setting.get();
}

// --- ParabolicCurve ------------------------------------------------------------------

ParabolicCurve::ParabolicCurve() : btCurve(0, 1, 1e-14) {}

ParabolicCurve::ParabolicCurve(const btCurve& source, double a, double b) : btCurve(a, b, 1e-14) {
  const double h = (b - a) / 2, m = a + h;
  shapePoint pa, pm, pb;
  source.evaluate(a, &pa, nullptr, nullptr, nullptr);
  source.evaluate(m, &pm, nullptr, nullptr, nullptr);
  source.evaluate(b, &pb, nullptr, nullptr, nullptr);
  // A zero width would divide by zero below; the piece becomes the constant point at a, its other
  // coefficients still 0.
  if (h == 0) {
    cx = pa.x;
    cy = pa.y;
    return;
  }
  // Newton's form pa + f1 (t - a) + f2 (t - a)(t - m), expanded in t.
  const auto fit = [&](double ya, double ym, double yb, double& A, double& B, double& C) {
    // f1 and f2 are divided differences. With a = 0, h = 1 and values 0, 1, 4: f1 = 1, f2 = (3 -
    // 1) / 2 = 1, hence A = 1, B = 0 and C = 0, which is t^2.
    const double f1 = (ym - ya) / h, f2 = ((yb - ym) / h - f1) / (2 * h);
    A = f2;
    B = f1 - f2 * (a + m);
    C = ya - f1 * a + f2 * a * m;
  };
  fit(pa.x, pm.x, pb.x, ax, bx, cx);
  fit(pa.y, pm.y, pb.y, ay, by, cy);
}

void ParabolicCurve::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (t < 0 || t > 1) return;
  if (pos) *pos = shapePoint{(ax * t + bx) * t + cx, (ay * t + by) * t + cy};
  if (d1) *d1 = shapePoint{2 * ax * t + bx, 2 * ay * t + by};
  if (d2) *d2 = shapePoint{2 * ax, 2 * ay};
  if (d3) *d3 = shapePoint{};
}

// The slope of a parabola is linear in t, so its tangent is parallel to the chord halfway through
// the step, wherever the step starts.
double ParabolicCurve::maxDeviationAt(double, double dt) const { return dt / 2; }

ParabolicCurve::zerofunc::zerofunc(const ParabolicCurve& p, double start, double tolerance)
    : piece(p), t(start), tol(tolerance) {}

double ParabolicCurve::zerofunc::value(double x) const { return piece.maxDeviation(t, x) - tol; }

double ParabolicCurve::zerofunc::derivative(double x) const {
  double d1 = 0;
  numericDerivative(*this, x, 0, 1e300, &d1, nullptr, nullptr);
  return d1;
}

double ParabolicCurve::pathStep(double t, double tEnd, double tol) const {
  if (t + 1e-6 >= tEnd) return 1e-6;
  shapePoint v;
  evaluate(t, nullptr, &v, nullptr, nullptr);
  const shapePoint A{ax, ay};
  // The roots are the steps x where the deviation from the chord, |cross(A, v)| x^2 / (4 |v + x
  // A|), has zero slope. Up to the first positive one it only grows, so the search range holds at
  // most one crossing of tol.
  quadraticEquation q{2 * dotProduct(A, A), 6 * dotProduct(A, v), 4 * dotProduct(v, v), 0, 0};
  // The search range ends at the first positive root, never past the piece:
  // a root behind t bounds nothing, and beyond its end the piece is not the curve.
  double m = tEnd - t;
  const int roots = quadraticRoots(q);
  for (double root : {q.root1, q.root2}) {
    if (roots > 0 && root > 0 && root < m) m = std::max(root, 1e-6);
  }
  if (tol > maxDeviation(t, m)) return tEnd - t;
  const zerofunc f(*this, t, tol);
  bool found = true;
  double step = 0;
  switch (curvePathSearchMethod()) {
    case 1:
      step = f.rootBrent(0, m, 1e-5, 1e-8, &found);
      break;
    case 2:
      step = f.rootFalsePosition(0, m, 1e-5, 1e-8, &found);
      break;
    case 3:
      step = f.rootNewton(0, m, 0.00001, &found);
      break;
    default:
      step = f.rootBisection(0, m, 1e-5, 1e-8, &found);
      break;
  }
  // A failed search still lets the sampling walk move on.
  if (!found) TR2L_WARNING("Root search failed");
  // A step of 0 or NaN also becomes 1e-6, so a walk always advances.
  return step > 1e-6 ? step : 1e-6;
}

double ParabolicCurve::angleStep(double t, double tEnd, double angle) const {
  // The direction of a parabola turns by less than pi over its whole length, and tan(angle) would
  // be 0 below.
  if (nearInteger(angle / std::numbers::pi)) return 0;
  shapePoint v;
  evaluate(t, nullptr, &v, nullptr, nullptr);
  const shapePoint d2{2 * ax, 2 * ay};
  const double N = -dotProduct(v, v), W = dotProduct(v, d2);
  if (nearInteger(2 * angle / std::numbers::pi)) return N / W;
  const double C = v.y * d2.x - v.x * d2.y, k = C / std::tan(angle);
  // Solves tan(angle) = cross / dot for the directions at t and t + sigma. The sign of k stands
  // for the sense of the turn, so the other sign is taken when the turn does not match. With v =
  // (1, 0), d2 = (0, 2) and angle pi/4: N = -1, W = 0, k = -2, sigma = 0.5, where the direction is
  // (1, 1).
  double sigma = N / (W + k);
  if (std::fabs(turnAngle(t, sigma) - angle) > 1e-12) sigma = N / (W - k);
  return std::min(sigma, tEnd - t);
}

char* ParabolicCurve::getTypeName(char* buffer) const { return putTypeName(buffer, "Curve_Parabolic"); }

int ParabolicCurve::declareTags(Parse_IO_Object& tags) {
  declareCurveTags(tags);
  tags.addTag(IO_Object_Tag(this, "ax", &ax, true));
  tags.addTag(IO_Object_Tag(this, "ay", &ay, true));
  tags.addTag(IO_Object_Tag(this, "bx", &bx, true));
  tags.addTag(IO_Object_Tag(this, "by", &by, true));
  tags.addTag(IO_Object_Tag(this, "cx", &cx, true));
  tags.addTag(IO_Object_Tag(this, "cy", &cy, true));
  return 0;
}

// --- both fits ------------------------------------------------------------------------------

template <class Piece, class Fit>
curveFitOf<Piece, Fit>::curveFitOf() : btCurve(0, 1, 1e-14), source(this), Eps(1e32) {}

// Keeps the address of from, which must outlive any later build.
template <class Piece, class Fit>
curveFitOf<Piece, Fit>::curveFitOf(const btCurve& from, double start, double end, double tolerance, bool buildNow)
    : btCurve(start, end, 1e-14), source(&from), Eps(tolerance) {
  if (buildNow) build();
}

template <class Piece, class Fit>
void curveFitOf<Piece, Fit>::build() const {
  built = true;
  if (source == this) return;  // made for reading: its pieces are the ones read
  auto& pieces = const_cast<curveFitOf*>(this)->items;
  pieces.clear();
  // built stays false while the source is evaluated; if that throws, the next lookup starts again
  // from an empty list.
  built = false;
  subdivide(*source, ts, te, Eps, pieces);
  built = true;
}

template <class Piece, class Fit>
uint32_t curveFitOf<Piece, Fit>::pieceAt(double t) const {
  if (!built) build();
  return findPiece(this->items, t);
}

template <class Piece, class Fit>
void curveFitOf<Piece, Fit>::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2,
                                      shapePoint* d3) const {
  if (t < 0 || t > 1) return;
  pieceFor(t).evaluate(t, pos, d1, d2, d3);
}

template <class Piece, class Fit>
int curveFitOf<Piece, Fit>::declareTags(Parse_IO_Object& tags) {
  // The pieces must exist before they are written out; a fit made for reading stays empty for the
  // file to fill.
  if (!built && source != this) build();
  declareCurveTags(tags);
  tags.addTag(IO_Object_Tag(this, "Eps", &Eps, true));
  return this->declareTag("Approximation", this, tags);
}

template <class Piece, class Fit>
int curveFitOf<Piece, Fit>::fieldRead(Parse_IO_Object& tags, const char* name) {
  return checkPiecesRead(tags, name);
}

template <class Piece, class Fit>
int curveFitOf<Piece, Fit>::endRead() {
  const int answer = IO_ObjectArray<Piece, Fit>::endRead();
  built = true;
  return answer;
}

// The member templates are defined only in this source, so a further kind of fit needs its
// instantiation here.
template class curveFitOf<ParabolicCurve, FitCurve>;
template class curveFitOf<btInterconnect, FitbtInterConnect>;

// --- FitCurve ----------------------------------------------------------------------------

double FitCurve::maxDeviationAt(double t, double) const {
  const ParabolicCurve& p = pieceFor(t);
  return p.maxDeviationAt(t, p.te - t);
}

double FitCurve::pathStep(double t, double, double tol) const {
  // The step is measured to the end of the piece, not to the caller's tEnd, since another parabola
  // applies beyond it. At that end the lookup yields the next piece, so the walk goes on.
  const ParabolicCurve& p = pieceFor(t);
  return p.pathStep(t, p.te, tol);
}

double FitCurve::angleStep(double t, double, double angle) const {
  const ParabolicCurve& p = pieceFor(t);
  return p.angleStep(t, p.te, angle);
}

char* FitCurve::getTypeName(char* buffer) const { return putTypeName(buffer, "Curve_Fit_Parabolic"); }

// --- FitbtInterConnect ----------------------------------------------------------------------

double FitbtInterConnect::maxDeviationAt(double, double) const {
  if (!built) build();
  TR2L_RAISE_SILENT("");
}

double FitbtInterConnect::pathStep(double, double, double) const {
  if (!built) build();
  TR2L_RAISE_SILENT("");
}

double FitbtInterConnect::angleStep(double t, double, double angle) const {
  const btInterconnect& p = pieceFor(t);
  return p.angleStep(t, p.te, angle);
}

char* FitbtInterConnect::getTypeName(char* buffer) const { return putTypeName(buffer, "Curve_Fit_Bezier"); }

void registerCurveClasses() {
  static const bool done = [] {
    IO_ObjectRegistration<ParabolicCurve>();
    IO_ObjectRegistration<btInterconnect>();
    IO_ObjectRegistration<FitCurve>();
    IO_ObjectRegistration<FitbtInterConnect>();
    return true;
  }();
  (void)done;
}
