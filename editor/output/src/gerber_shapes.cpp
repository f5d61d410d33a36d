// The Gerber reader's shapes: linear draws, arcs and flashes of the
// standard apertures, in database units on layer 0 of the target symbol.
#include <cmath>
#include <numbers>

#include "database/symbol.h"
#include "gerber_reader_impl.h"
#include "platform/angles.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

// Turns the modal state of the reader into database shapes. Draw, Arc and Flash look up the
// current aperture with Current, convert the file coordinates with X and Y and the aperture sizes
// with Half, and pass outlines in database units to Wire, Polygon or Rectangle, which range-check
// them and insert into Target(). A value out of range leaves by throwing GerberStop, while an
// undefined or unsized aperture only costs the shape. Nothing here advances the current point cx_,
// cy_, so that is up to the caller. Point lists are flat x, y pairs, and an aperture with a hole
// becomes one outline that runs round the rim and then round the hole.
void Add(std::vector<double>& p, double x, double y) { p.insert(p.end(), {x, y}); }

// Points on a circle about (cx, cy), angles in degrees from `from` in `steps` steps of `step`.
void ArcPoints(std::vector<double>& p, double cx, double cy, double r, double from, int steps, double step) {
  // Both ends are included: 16 steps give 17 points.
  for (int t = 0; t <= steps; ++t) {
    const double a = (from + t * step) * kRadiansPerDegree;
    Add(p, dtoi(cx + r * std::cos(a)), dtoi(cy + r * std::sin(a)));
  }
}

}  // namespace

// File coordinates are whole numbers with xd_ implied decimals, and a millimetre is 1e6 database
// units. In inches with xd_ = 4, 10000 is one inch: 10000 * 25.4 * 1e6 * 0.0001 = 25,400,000.
int32_t GerberReader::X(double fileX) const {
  int32_t v;
  if (!ToCoordinate(fileX * Unit() * 1e6 * std::pow(0.1, xd_), v)) throw GerberStop{kOutOfRangeText};
  return v;
}

int32_t GerberReader::Y(double fileY) const {
  int32_t v;
  if (!ToCoordinate(fileY * Unit() * 1e6 * std::pow(0.1, yd_), v)) throw GerberStop{kOutOfRangeText};
  return v;
}

// Scales aperture sizes only; X and Y do not use it, so positions stay put whatever the mode.
double GerberReader::ModeScale() const {
  switch (mode_) {
    case 10: return 10;
    case 11: return 0.1;
    case 12: return 0.01;
    case 60: return 100;
    default: return 1;
  }
}

// Half of an aperture value in database units.
int32_t GerberReader::Half(double v, bool modeScale) const {
  // A millimetre is 1e6 units, so 500000 gives the half directly: 0.01 inch becomes 0.01 * 25.4 *
  // 500000 = 127000.
  int32_t h;
  if (!ToCoordinate((modeScale ? ModeScale() : 1) * v * Unit() * 500000, h)) throw GerberStop{kOutOfRangeText};
  return h;
}

// Reports without stopping the read. The message count is shared with Unsized, so both kinds
// together stay within the limit.
void GerberReader::InvalidAperture() {
  if (++apertureMessages_ <= kMaxApertureMessages)
    result_.Error(CFormat("Invalid aperture number: D%d", static_cast<int>(aperture_)));
}

// The pointer goes into the map and stays valid while the entry exists; null means that the
// aperture was never defined.
const GerberAperture* GerberReader::Current() {
  const auto it = apertures_.find(aperture_);
  return it == apertures_.end() ? nullptr : &it->second;
}

// Whether a is a circle of size 0, which draws nothing; its first use says so.
bool GerberReader::Unsized(const GerberAperture& a) {
  if (a.shape != 'C' || a.m[0] != 0) return false;
  if (!a.unsized.empty() && ++apertureMessages_ <= kMaxApertureMessages) result_.Warning(a.unsized);
  // Cleared through the map because a is const, so a must be the current aperture. The text is
  // emptied even when the message limit kept it from being shown.
  apertures_[aperture_].unsized.clear();
  return true;
}

void GerberReader::Wire(const std::vector<double>& p, double width) {
  std::vector<int32_t> q(p.size());
  for (size_t k = 0; k < p.size(); ++k)
    if (!ToCoordinate(p[k], q[k])) throw GerberStop{kOutOfRangeText};
  // Written as a negated range so that a NaN width is refused too, before it is converted to an
  // integer.
  if (!(width >= 0 && width <= double(kWidthMask))) throw GerberStop{"A draw of the file is wider than a wire can be."};
  const int32_t w = dtoi(width);
  Target().InsertWire(q.data(), static_cast<int>(q.size() / 2), w, 0, 0);
}

void GerberReader::Polygon(const std::vector<double>& p) {
  std::vector<int32_t> q(p.size());
  for (size_t k = 0; k < p.size(); ++k)
    if (!ToCoordinate(p[k], q[k])) throw GerberStop{kOutOfRangeText};
  // An outline whose points all lie on one line in database units (fewer
  // than three distinct points included) encloses no area: it is left out
  // and counted, being no boundary for the formats it may be saved in. The
  // products need 64 bits of mantissa: long double holds them exactly.
  const size_t n = q.size() / 2;
  // Finds the first point that differs from point 0, to span a line with it. If there is none,
  // other reaches n, the loop below does not run and the outline counts as lying on one line.
  size_t other = 1;
  while (other < n && q[2 * other] == q[0] && q[2 * other + 1] == q[1]) ++other;
  bool onOneLine = true;
  // Cross product of each later point against that line. For (0,0), (0,0), (10,0), (20,0), other
  // is 2 and the last point gives 10 * 0 == 0 * 20, so the outline is dropped.
  for (size_t k = other + 1; k < n && onOneLine; ++k)
    onOneLine = static_cast<long double>(int64_t(q[2 * other]) - q[0]) * (int64_t(q[2 * k + 1]) - q[1]) ==
                static_cast<long double>(int64_t(q[2 * other + 1]) - q[1]) * (int64_t(q[2 * k]) - q[0]);
  if (onOneLine) {
    ++shapesWithoutArea_;
    return;
  }
  Target().InsertPolygon(q.data(), static_cast<int>(n), 0);
}

void GerberReader::Rectangle(double x1, double y1, double x2, double y2) {
  int32_t a, b, c, d;
  if (!ToCoordinate(x1, a) || !ToCoordinate(y1, b) || !ToCoordinate(x2, c) || !ToCoordinate(y2, d))
    throw GerberStop{kOutOfRangeText};
  // Callers may give the corners in any order; they are sorted here.
  Target().InsertRectangle(std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d), 0);
}

void GerberReader::Draw() {
  const GerberAperture* a = Current();
  if (!a) return InvalidAperture();
  if (Unsized(*a)) return;
  // Held as doubles so that adding aperture halves near the 32-bit limits cannot overflow; the
  // range is checked when the shape is inserted.
  const double sx = X(cx_), sy = Y(cy_), ex = X(nx_), ey = Y(ny_);
  if (a->shape == 'C' || a->shape == 'P') return Wire({sx, sy, ex, ey}, 2.0 * Half(a->m[0], true));
  if (a->shape == 'O') {
    const double p = Half(a->m[0], true), q = Half(a->m[1], true);
    std::vector<double> w;
    // The obround is a short core line thickened by its smaller half. Sweeping the core from start
    // to end gives a parallelogram, whose closed outline is drawn as a wire of the aperture's
    // smaller side.
    if (p < q) {
      w = {sx, sy - q + p, sx, sy + q - p, ex, ey + q - p, ex, ey - q + p, sx, sy - q + p};
      Wire(w, 2 * p);
      // The wire reaches only p inwards, so a longer core leaves a gap to fill: with p = 10 and q
      // = 25 the core's half length is 15 and the polygon is needed, with q = 15 it is 5 and the
      // wire covers it. The 8 values are the four corners without the closing point.
      if (p < q - p) Polygon({w.begin(), w.begin() + 8});
    } else {
      w = {sx - p + q, sy, sx + p - q, sy, ex + p - q, ey, ex - p + q, ey, sx - p + q, sy};
      Wire(w, 2 * q);
      if (q < p - q) Polygon({w.begin(), w.begin() + 8});
    }
    return;
  }
  if (a->shape != 'R') return;
  const double p = Half(a->m[0], true), q = Half(a->m[1], true);
  // A draw that ends where it starts also comes here and gives the plain aperture rectangle.
  if (nx_ == cx_) return ny_ < cy_ ? Rectangle(sx - p, sy + q, ex + p, ey - q) : Rectangle(sx - p, sy - q, ex + p, ey + q);
  if (ny_ == cy_) return nx_ < cx_ ? Rectangle(sx + p, sy - q, ex - p, sy + q) : Rectangle(sx - p, sy - q, ex + p, sy + q);
  // A slanted draw sweeps a hexagon. With p = q = 5 from (0,0) to (20,10) its corners are (-5,5),
  // (-5,-5), (5,-5), (25,5), (25,15) and (15,15).
  const bool left = nx_ < cx_, down = ny_ < cy_;
  // The two end rectangles and the band between them.
  if (left && down) Polygon({sx + p, sy - q, sx + p, sy + q, sx - p, sy + q, ex - p, ey + q, ex - p, ey - q, ex + p, ey - q});
  else if (left) Polygon({sx - p, sy - q, sx + p, sy - q, sx + p, sy + q, ex + p, ey + q, ex - p, ey + q, ex - p, ey - q});
  else if (down) Polygon({sx + p, sy + q, sx - p, sy + q, sx - p, sy - q, ex - p, ey - q, ex + p, ey - q, ex + p, ey + q});
  else Polygon({sx - p, sy + q, sx - p, sy - q, sx + p, sy - q, ex + p, ey - q, ex + p, ey + q, ex - p, ey + q});
}

void GerberReader::Arc() {
  double cx, cy;
  if (multiQuadrant_) {
    cx = cx_ + i_, cy = cy_ + j_;
  } else {
    // Single quadrant offsets carry no sign, so the side of the centre follows from the direction
    // of travel. In mode 2 from (0,10) to (10,0) with i_ = 0 and j_ = 10, y falls and x rises,
    // which puts the centre at (0,0).
    if (i_ < 0 || j_ < 0) return;
    if (mode_ == 2) cx = ny_ < cy_ ? cx_ - i_ : cx_ + i_, cy = nx_ >= cx_ ? cy_ - j_ : cy_ + j_;
    else cx = ny_ >= cy_ ? cx_ - i_ : cx_ + i_, cy = nx_ < cx_ ? cy_ - j_ : cy_ + j_;
  }
  const double r = std::hypot(i_, j_);
  const double alpha = std::atan2(cy_ - cy, cx_ - cx);
  double beta = std::atan2(ny_ - cy, nx_ - cx);
  // Brings the end angle to the side of the start that the direction asks for: mode 2 sweeps
  // downwards (clockwise), other modes upwards. The sign carries over into step.
  if (mode_ == 2) while (beta > alpha) beta -= 2 * std::numbers::pi;
  else while (beta < alpha) beta += 2 * std::numbers::pi;
  // About one segment per 5 degrees, so a quarter circle takes about 18.
  int n = dtoi(std::fabs(beta - alpha) * 36 / std::numbers::pi);
  if (n < 2) n = 2;
  const double step = (beta - alpha) / n;
  const GerberAperture* a = Current();
  if (!a || Unsized(*a)) return;
  std::vector<double> p;
  for (int k = 0; k <= n; ++k) {
    double x = cx + r * std::cos(alpha + k * step), y = cy + r * std::sin(alpha + k * step);
    // The radius comes from the offsets and may not meet both given points exactly, so a single
    // quadrant arc is pinned to them and joins its neighbours.
    if (!multiQuadrant_ && k == 0) x = cx_, y = cy_;
    if (!multiQuadrant_ && k == n) x = nx_, y = ny_;
    Add(p, X(x), Y(y));
  }
  // Half the width for a shape without a case below. Obrounds and rectangles use the mean of their
  // sides: 1 mm by 0.5 mm gives a half of 375000, a wire 0.75 mm wide.
  double half = 1000;
  if (a->shape == 'C' || a->shape == 'P') half = dtoi(a->m[0] * Unit() * 500000);
  else if (a->shape == 'O' || a->shape == 'R') half = dtoi((a->m[0] + a->m[1]) * Unit() * 250000);
  Wire(p, 2 * half);
}

void GerberReader::Flash() {
  const GerberAperture* a = Current();
  if (!a) return InvalidAperture();
  if (Unsized(*a)) return;
  const int32_t cx = X(nx_), cy = Y(ny_);
  switch (a->shape) {
    case 'C': return FlashCircle(*a, cx, cy);
    case 'R': return FlashRectangle(*a, cx, cy);
    case 'O': return FlashObround(*a, cx, cy);
    case 'P': return FlashPolygon(*a, cx, cy);
    default: return;
  }
}

void GerberReader::FlashCircle(const GerberAperture& a, int32_t cx, int32_t cy) {
  // m[1] and m[2] are the hole: neither gives a disc, m[1] alone a round hole, both a rectangular
  // one.
  if (a.m[1] <= 0) {
    int32_t r = Half(a.m[0], true);
    Target().InsertCircle(cx, cy, r, 0);
    return;
  }
  const double k = ModeScale() * Unit();
  if (a.m[2] <= 0) {
    const double d = k * a.m[0], h = k * a.m[1];
    if (h >= d) return;
    int32_t radius, width;
    // The radius lies midway between hole and rim. Diameters of 2 mm and 1 mm give radius 750000
    // and width 500000, covering 500000 to 1000000 from the centre.
    if (!ToCoordinate((d + h) * 250000, radius) || !ToCoordinate((d - h) * 500000, width)) throw GerberStop{kOutOfRangeText};
    Target().InsertRing(cx, cy, radius, width, 0);
    return;
  }
  // The rim runs counterclockwise from angle 0 and is closed before the outline crosses to the
  // hole, which runs clockwise. Both start at height cy, so the way in and the way back lie on the
  // same line and enclose nothing.
  const double r = k * a.m[0] * 500000, p = Half(a.m[1], true), q = Half(a.m[2], true);
  std::vector<double> pts;
  Add(pts, dtoi(cx + r), cy);
  for (int t = 1; t <= 71; ++t)
    Add(pts, dtoi(cx + r * std::cos(5 * t * kRadiansPerDegree)), dtoi(cy + r * std::sin(5 * t * kRadiansPerDegree)));
  Add(pts, dtoi(cx + r), cy);
  for (double v : {cx + p, double(cy), cx + p, cy - q, cx - p, cy - q, cx - p, cy + q, cx + p, cy + q, cx + p, double(cy)})
    pts.push_back(v);
  Polygon(pts);
}

void GerberReader::FlashRectangle(const GerberAperture& a, int32_t cx, int32_t cy) {
  const double p = Half(a.m[0], true), q = Half(a.m[1], true);
  if (a.m[2] <= 0) return Rectangle(cx - p, cy - q, cx + p, cy + q);
  std::vector<double> pts = {cx + p, double(cy), cx + p, cy + q, cx - p, cy + q, cx - p, cy - q, cx + p, cy - q, cx + p, double(cy)};
  if (a.m[3] > 0) {
    const double hp = Half(a.m[2], true), hq = Half(a.m[3], true);
    for (double v : {cx + hp, double(cy), cx + hp, cy - hq, cx - hp, cy - hq, cx - hp, cy + hq, cx + hp, cy + hq, cx + hp, double(cy)})
      pts.push_back(v);
  } else {
    const double r = ModeScale() * a.m[2] * Unit() * 500000;
    Add(pts, dtoi(cx + r), cy);
    // Negative angles run the hole clockwise, against the counterclockwise rim.
    for (int t = 1; t <= 71; ++t)
      Add(pts, dtoi(cx + r * std::cos(-5 * t * kRadiansPerDegree)),
          dtoi(cy + r * std::sin(-5 * t * kRadiansPerDegree)));
    Add(pts, dtoi(cx + r), cy);
  }
  Polygon(pts);
}

void GerberReader::FlashObround(const GerberAperture& a, int32_t cx, int32_t cy) {
  const double p = Half(a.m[0], true), q = Half(a.m[1], true);
  const bool tall = p < q;
  if (a.m[2] <= 0) {
    // The wire joins the centres of the two end arcs: p = 10 and q = 25 give a line from cy - 15
    // to cy + 15, 20 wide.
    if (tall) return Wire({double(cx), cy - q + p, double(cx), cy + q - p}, 2 * p);
    return Wire({cx - p + q, double(cy), cx + p - q, double(cy)}, 2 * q);
  }
  const double m = std::min(p, q);
  std::vector<double> pts;
  if (tall) {
    Add(pts, cx + p, cy), Add(pts, cx + p, cy + q - p);
    // The straight sides already supply the points at 0 and 180 degrees, so the arc fills in 10 to
    // 170.
    ArcPoints(pts, cx, cy + q - p, m, 10, 16, 10);
    Add(pts, cx - p, cy + q - p), Add(pts, cx - p, cy - q + p);
    ArcPoints(pts, cx, cy - q + p, m, 190, 16, 10);
    Add(pts, cx + p, cy - q + p), Add(pts, cx + p, cy);
  } else {
    Add(pts, cx, cy + q), Add(pts, cx - p + q, cy + q);
    ArcPoints(pts, cx - p + q, cy, m, 100, 16, 10);
    Add(pts, cx - p + q, cy - q), Add(pts, cx + p - q, cy - q);
    ArcPoints(pts, cx + p - q, cy, m, -80, 16, 10);
    Add(pts, cx + p - q, cy + q), Add(pts, cx, cy + q);
  }
  if (a.m[3] > 0) {
    const double hp = Half(a.m[2], true), hq = Half(a.m[3], true);
    // The hole starts on the side where the rim started, right for a tall obround and top
    // otherwise, so that the link between them is a straight line walked both ways.
    const std::vector<double> hole = tall ? std::vector<double>{cx + hp, double(cy), cx + hp, cy - hq, cx - hp, cy - hq, cx - hp, cy + hq, cx + hp, cy + hq, cx + hp, double(cy)}
                                          : std::vector<double>{double(cx), cy + hq, cx + hp, cy + hq, cx + hp, cy - hq, cx - hp, cy - hq, cx - hp, cy + hq, double(cx), cy + hq};
    pts.insert(pts.end(), hole.begin(), hole.end());
  } else {
    const double r = ModeScale() * a.m[2] * Unit() * 500000;
    ArcPoints(pts, cx, cy, r, tall ? 0 : 90, 36, -10);
  }
  Polygon(pts);
}

void GerberReader::FlashPolygon(const GerberAperture& a, int32_t cx, int32_t cy) {
  const double r = Half(a.m[0], true);
  // Limited while still a double, so a huge count neither overflows the int nor builds a huge
  // outline. A fraction is dropped: 6.9 gives 6 vertices.
  const double count = std::trunc(a.m[1]);
  if (count < 3) return;
  if (count > limits_.maxPolygonVertices)
    throw GerberStop{"A polygon aperture has more than " + std::to_string(limits_.maxPolygonVertices) + " vertices."};
  const int n = static_cast<int>(count);
  std::vector<double> pts;
  for (int t = 0; t < n; ++t) {
    const double angle = (a.m[2] + t * 360.0 / n) * kRadiansPerDegree;
    Add(pts, dtoi(cx + r * std::cos(angle)), dtoi(cy + r * std::sin(angle)));
  }
  if (a.m[3] <= 0) return Polygon(pts);
  const double fx = pts[0], fy = pts[1];
  // Repeats the first vertex to close the rim before the link to the hole.
  Add(pts, fx, fy);
  if (a.m[4] <= 0) {
    // Starting at the polygon's own rotation puts the hole's first point on the radius of the
    // first vertex.
    ArcPoints(pts, cx, cy, ModeScale() * a.m[3] * Unit() * 500000, a.m[2], 36, -10);
    return Polygon(pts);
  }
  const double p = Half(a.m[3], true), q = Half(a.m[4], true);
  // Clockwise from the corner on the side of the first vertex.
  const double sx = fx < cx ? -1 : 1, sy = fy < cy ? -1 : 1;
  const double start[2] = {cx + sx * p, cy + sy * q};
  Add(pts, start[0], start[1]);
  // The product of the signs tells which neighbouring corner comes next clockwise: from the upper
  // right it is the lower right, from the upper left the upper right.
  if (sx * sy > 0) Add(pts, start[0], cy - sy * q), Add(pts, cx - sx * p, cy - sy * q), Add(pts, cx - sx * p, start[1]);
  else Add(pts, cx - sx * p, start[1]), Add(pts, cx - sx * p, cy - sy * q), Add(pts, start[0], cy - sy * q);
  Add(pts, start[0], start[1]);
  Polygon(pts);
}

}  // namespace lom
