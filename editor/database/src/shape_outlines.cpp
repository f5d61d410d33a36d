// Outlines of boxes, circles, rings, arc wires and wire segments as point lists.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "database/geometry.h"
#include "database/units.h"
#include "platform/angles.h"

namespace lom {
namespace {


void PutPoint(int32_t* out, int i, double x, double y) {
  out[2 * i] = dtoi(x);
  out[2 * i + 1] = dtoi(y);
}

}  // namespace

void BoxToCorners(int32_t* out, int32_t cx, int32_t cy, int32_t length, int32_t width,
                  int32_t angle) {
  const double t = DegreesToRadians(angle * 0.001);
  const double cs = std::cos(t), sn = std::sin(t);
  const double l = length / 2.0, w = width / 2.0;
  const double local[4][2] = {{-l, w}, {-l, -w}, {l, -w}, {l, w}};
  for (int i = 0; i < 4; ++i) {
    double lx = local[i][0], ly = local[i][1];
    PutPoint(out, i, cx + lx * cs - ly * sn, cy + lx * sn + ly * cs);
  }
}

void CircleToPolygon(int32_t* out, int32_t cx, int32_t cy, int32_t r, int n) {
  double t = 0;
  const double step = n > 0 ? 2 * std::numbers::pi / n : 0;
  for (int i = 0; i < n; ++i) {
    PutPoint(out, i, cx + r * std::cos(t), cy + r * std::sin(t));
    t += step;
  }
}

// The outer circle runs counter-clockwise and the inner one clockwise, each
// closed by a repeat of its point on the positive x axis, so the two joined
// form one simple outline with a seam on that axis.
void RingToPolygon(int32_t* out, int32_t cx, int32_t cy, int32_t r, int32_t w, int n) {
  const int h = n / 2;
  if (h < 2) return;
  const double step = 2 * std::numbers::pi / (h - 1);
  const double outer = r + w / 2.0, inner = r - w / 2.0;
  for (int i = 0; i < h - 1; ++i)
    PutPoint(out, i, cx + outer * std::cos(i * step), cy + outer * std::sin(i * step));
  PutPoint(out, h - 1, cx + outer, cy);
  for (int i = 0; i < h - 1; ++i)
    PutPoint(out, h + i, cx + inner * std::cos(-i * step), cy + inner * std::sin(-i * step));
  PutPoint(out, 2 * h - 1, cx + inner, cy);
}

bool WireSegmentToBox(int32_t* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t width) {
  if (x1 == x2 && y1 == y2) return false;
  const double t = std::atan2(static_cast<double>(y2) - y1, static_cast<double>(x2) - x1);
  const double hs = width * std::sin(t) / 2, hc = width * std::cos(t) / 2;
  PutPoint(out, 0, x1 - hs, y1 + hc);
  PutPoint(out, 1, x1 + hs, y1 - hc);
  PutPoint(out, 2, x2 + hs, y2 - hc);
  PutPoint(out, 3, x2 - hs, y2 + hc);
  return true;
}

// Removes a point that repeats its predecessor (the last pair excepted, and
// only one of each run of three), then a closing point equal to the first.
int RemoveDuplicatePoints(int32_t* points, int n) {
  if (n <= 1) return n;
  for (int i = 0; i < n - 1; ++i) {
    bool same = points[2 * i] == points[2 * i + 2] && points[2 * i + 1] == points[2 * i + 3];
    if (same && i < n - 2) {
      for (int j = i + 1; j < n - 1; ++j) {
        points[2 * j] = points[2 * j + 2];
        points[2 * j + 1] = points[2 * j + 3];
      }
      --n;
    }
  }
  if (n > 1 && points[0] == points[2 * n - 2] && points[1] == points[2 * n - 1]) --n;
  return n;
}

// ---- arc wires ----------------------------------------------------------------

double NormalisedArcSweep(double sweep, bool clockwise) {
  if (!std::isfinite(sweep)) return clockwise ? -2 * std::numbers::pi : 2 * std::numbers::pi;
  if (!clockwise) {
    while (sweep <= 0) sweep += 2 * std::numbers::pi;
    if (sweep > 2 * std::numbers::pi) sweep -= 2 * std::numbers::pi;
  } else {
    while (sweep >= 0) sweep -= 2 * std::numbers::pi;
    if (sweep < -2 * std::numbers::pi) sweep += 2 * std::numbers::pi;
  }
  return sweep;
}

namespace {

// Geometry of an arc wire shared by its outline: start and stop radii and
// angles and the signed sweep from start to stop.
struct ArcShape {
  double cx, cy, hw, r1, a1, r2, a2, sweep;
  int style;
};

bool ReadArc(const ObjectRecord* arc, ArcShape& s) {
  const double sx = Int(arc, kArcStartX), sy = Int(arc, kArcStartY);
  const double ex = Int(arc, kArcStopX), ey = Int(arc, kArcStopY);
  s.cx = Int(arc, kArcCentreX);
  s.cy = Int(arc, kArcCentreY);
  const uint32_t widthWord = arc[kArcWidth];
  const int32_t w = WidthOf(widthWord);
  if ((sx == s.cx && sy == s.cy) || (ex == s.cx && ey == s.cy) || w == 0) return false;
  s.hw = w * 0.5;
  s.r1 = std::hypot(sx - s.cx, sy - s.cy);
  s.a1 = std::atan2(sy - s.cy, sx - s.cx);
  s.r2 = std::hypot(ex - s.cx, ey - s.cy);
  s.a2 = std::atan2(ey - s.cy, ex - s.cx);
  s.sweep = NormalisedArcSweep(s.a2 - s.a1, ArcClockwise(widthWord));
  s.style = ArcEndStyle(widthWord);
  return true;
}

void PolarPoint(std::vector<int32_t>& v, int i, double cx, double cy, double r, double a) {
  v[2 * i] = dtoi(cx + r * std::cos(a));
  v[2 * i + 1] = dtoi(cy + r * std::sin(a));
}

// A point at radius r along direction a, pushed by hw in direction b.
void PushedPoint(std::vector<int32_t>& v, int i, const ArcShape& s, double r, double a, double b) {
  v[2 * i] = dtoi(s.cx + r * std::cos(a) + s.hw * std::cos(b));
  v[2 * i + 1] = dtoi(s.cy + r * std::sin(a) + s.hw * std::sin(b));
}

int CapPoints(int style) { return style == 1 ? 0 : style == 0 ? 7 : 2; }

// The cap round the start point, from the inner side to the outer side.
int WriteStartCap(std::vector<int32_t>& v, int at, const ArcShape& s) {
  const double dir = s.sweep < 0 ? -1 : 1;
  const double sx = s.cx + s.r1 * std::cos(s.a1), sy = s.cy + s.r1 * std::sin(s.a1);
  if (s.style == 0) {
    for (int j = 1; j <= 7; ++j) PolarPoint(v, at++, sx, sy, s.hw, s.a1 - std::numbers::pi + dir * j * std::numbers::pi / 8);
  } else if (s.style != 1) {
    const double b = s.a1 - dir * std::numbers::pi / 2;
    PushedPoint(v, at++, s, s.r1 - s.hw, s.a1, b);
    PushedPoint(v, at++, s, s.r1 + s.hw, s.a1, b);
  }
  return at;
}

// The cap round the stop point, from the outer side to the inner side.
int WriteStopCap(std::vector<int32_t>& v, int at, const ArcShape& s) {
  const double dir = s.sweep < 0 ? -1 : 1;
  const double ex = s.cx + s.r2 * std::cos(s.a2), ey = s.cy + s.r2 * std::sin(s.a2);
  if (s.style == 0) {
    for (int j = 1; j <= 7; ++j) PolarPoint(v, at++, ex, ey, s.hw, s.a2 + dir * j * std::numbers::pi / 8);
  } else if (s.style != 1) {
    const double b = s.a2 + dir * std::numbers::pi / 2;
    PushedPoint(v, at++, s, s.r2 + s.hw, s.a2, b);
    PushedPoint(v, at++, s, s.r2 - s.hw, s.a2, b);
  }
  return at;
}

}  // namespace

// Outline order: start cap, outer side from start to stop, stop cap, inner
// side from stop back to start. The radius moves linearly from the start's to
// the stop's distance, so an arc whose ends lie at different radii is a spiral piece.
std::vector<int32_t> ArcWireToPolygon(const ObjectRecord* arc, int segmentsPerTurn) {
  ArcShape s;
  if (!ReadArc(arc, s)) return {};
  segmentsPerTurn = std::clamp(segmentsPerTurn, 0, 1 << 20);
  const int k = std::max(0, dtoi(std::fabs(s.sweep) / (2 * std::numbers::pi) * segmentsPerTurn));
  const int m = k + 1;
  const double angleStep = s.sweep / m, radiusStep = (s.r2 - s.r1) / m;
  const int cap = CapPoints(s.style);
  const int n = 2 * k + 4 + 2 * cap;
  std::vector<int32_t> v(2 * static_cast<size_t>(n));
  int at = WriteStartCap(v, 0, s);
  for (int i = 0; i <= m; ++i) {
    const double a = s.a1 + i * angleStep, r = s.r1 + i * radiusStep;
    PolarPoint(v, at + i, s.cx, s.cy, r + s.hw, a);
    PolarPoint(v, n - 1 - i, s.cx, s.cy, std::max(r - s.hw, 0.0), a);
  }
  WriteStopCap(v, at + m + 1, s);
  const int kept = RemoveDuplicatePoints(v.data(), n);
  v.resize(2 * static_cast<size_t>(kept));
  v.reserve(v.size() + 32);
  return v;
}

}  // namespace lom
