#include "output/flash_writer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "database/geometry.h"
#include "database/hierarchy_walk.h"
#include "database/units.h"
#include "output/export_result.h"
#include "output/flash_estimate.h"
#include "platform/angles.h"
#include "platform/cnumber.h"

namespace lom {
namespace {


// std::atan2 and std::hypot, with the directions along the axes (most
// boxes and every single tile) decided without the library: the values are
// those it gives there.
double Atan2(double dy, double dx) {
  if (dx == 0 && dy != 0 && dy == dy) return dy > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  if (dy == 0 && !std::signbit(dy) && dx != 0 && dx == dx) return dx > 0 ? 0.0 : std::numbers::pi;
  return std::atan2(dy, dx);
}

double Hypot(double dx, double dy) {
  if (dx == 0) return std::fabs(dy);
  if (dy == 0) return std::fabs(dx);
  return std::hypot(dx, dy);
}

double Angle0To2Pi(double dy, double dx) {
  if (dx == 0 && dy == 0) return 0;
  const double a = Atan2(dy, dx);
  return a < 0 ? a + 2 * std::numbers::pi : a;
}

double IntoPlusMinusPi(double a) {
  while (a > std::numbers::pi) a -= 2 * std::numbers::pi;
  while (a <= -std::numbers::pi) a += 2 * std::numbers::pi;
  return a;
}

// cos and sin of an angle in tenths of a degree, the values std::cos and
// std::sin give, from a table for the flashes' angles (0..899).
void TenthsCosSin(int tenths, double& c, double& s) {
  struct Table {
    double cs[900][2];
    Table() {
      for (int k = 0; k < 900; ++k) {
        const double a = DegreesToRadians(k / 10.0);
        cs[k][0] = std::cos(a), cs[k][1] = std::sin(a);
      }
    }
  };
  static const Table table;
  if (tenths >= 0 && tenths < 900) {
    c = table.cs[tenths][0], s = table.cs[tenths][1];
    return;
  }
  const double a = DegreesToRadians(tenths / 10.0);
  c = std::cos(a), s = std::sin(a);
}

// The quadrant of an angle in tenths of a degree, as the tiling counts it.
int Quadrant(int a) {
  if (a >= 1 && a <= 900) return 0;
  if (a >= 901 && a <= 1800) return 1;
  if (a >= 1801 && a <= 2700) return 3;
  if (a >= 2701 && a <= 3600) return 2;
  if (a >= -899 && a <= 0) return 2;
  if (a >= -1799 && a <= -900) return 3;
  if (a >= -2699 && a <= -1800) return 1;
  if (a >= -3599 && a <= -2700) return 0;
  const double r = DegreesToRadians(a / 10.0);
  return (std::cos(r) < 0 ? 1 : 0) + (std::sin(r) < 0 ? 2 : 0);
}

// (dx, dy) turned by a tenths of a degree where a is a multiple of 90
// degrees: exact, where rho (cos, sin)(a + atan2(dy, dx)) is not; false for
// any other angle.
bool QuarterTurn(int a, double dx, double dy, double& x, double& y) {
  if (a % 900 != 0) return false;
  switch ((a / 900 % 4 + 4) % 4) {
    case 0: x = dx, y = dy; break;
    case 1: x = -dy, y = dx; break;
    case 2: x = -dx, y = -dy; break;
    default: x = dy, y = -dx; break;
  }
  return true;
}

// The edges of a flash on one axis of the file, in half steps: a flash of
// whole-step centre c and size w spans 2c - w .. 2c + w.
struct Span {
  int64_t lo, hi;
};

int64_t Mod4(int64_t v) { return ((v % 4) + 4) % 4; }

// Centre and size are rounded to whole steps each on its own, which can
// leave half a step or a step between the flash and its neighbour p (a slit
// the length of a box). The flash then reaches over to p, overlapping it by
// up to a step and a half; its far edge stays where it was.
void Close(Span& c, const Span& p) {
  if (c.lo > p.hi) c.lo = p.hi - Mod4(p.hi + c.hi);
  else if (c.hi < p.lo) c.hi = p.lo + Mod4(-(p.lo + c.lo));
}

}  // namespace

void FlashWriter::SetScale(double factor, int64_t maxFlash, int32_t minimumFlash) {
  multiply_ = factor >= 1;
  k_ = multiply_ ? factor : 1 / factor;
  maxFlash_ = std::max<int64_t>(maxFlash, 1);
  minimumFlash_ = std::max<int32_t>(minimumFlash, 1);
}

std::string FlashWriter::ToleranceText() const {
  const double um = Tolerance() * 1e-3;
  if (ToDatabase(1) >= double(kOverlap)) return CFormat("one step of the file (%g um)", um);
  return CFormat("%g um (the overlap of the pieces)", um);
}

std::string FlashWriter::WriteLayer(const Layout& layout, int layer) {
  // A layer whose flashes cannot all fit is refused before one is written.
  if (LeastFlashes(layout, layer, {ToOutput(1), maxFlash_}) > double(maxFlashes_))
    return TooManyFlashesText(maxFlashes_);
  HierarchyWalk walk(layout, layer, [&](const ObjectRecord* r, const TransformMatrix& m) { Queue(r, m); });
  const bool walked = walk.Run();
  WritePending(true);
  if (!walked) return walk.RefusalMessage();
  return Full() ? TooManyFlashesText(maxFlashes_) : std::string();
}

void FlashWriter::Queue(const ObjectRecord* r, const TransformMatrix& m) {
  if (!ObjectRun::Runs()) return WriteObject(r, m);
  const int points = RecordType(r) == ObjectType::Polygon ? std::max(PolygonPointCount(r), 0) : 0;
  const bool fractured = RecordType(r) == ObjectType::Polygon && points <= kMaxBatchedPoints;
  if (runs_.Filling().Add(r, m, fractured, points)) WritePending(false);
}

void FlashWriter::WritePending(bool last) {
  auto start = [&](int set) {
    const ObjectRun& run = runs_.Run(set);
    batch_.Start(
        set, run.Jobs(), false,
        [this, set](size_t job, size_t, Fracture& f, PieceRecorder& out) {
          const ObjectRun::Object& p = runs_.Run(set).Job(job);
          const int n = std::max(PolygonPointCount(p.record), 0);
          out.Allow(std::max(PieceRecorder::kMaxPieces, kBatchedPiecesPerPoint * size_t(n)));
          return FracturePolygon(f, PolygonPoints(p.record), n, p.m, out);
        },
        run.Long());
  };
  auto write = [&](int set) {
    deferring_ = true;
    runs_.Run(set).ForEach([&](const ObjectRun::Object& p, ptrdiff_t job) {
      if (waiting_[filling_].drawn.size() > kMaxWaitingValues) StartJudging();
      if (job < 0 || batch_.Pieces(set, job).Overflowed()) return WriteObject(p.record, p.m);
      Judged(p.record, p.m, [&] { batch_.Pieces(set, job).Replay(*this); });
      polygonsUnfilled_ |= batch_.Unfilled(set, job);
    });
    StartJudging();
    deferring_ = false;
  };
  runs_.Advance(batch_, last, start, write);
  if (last) FinishJudging();
}

void FlashWriter::Emit(int64_t x, int64_t y, int64_t w, int64_t h, int angle) {
  if (trial_ && TrialOver()) return fracture_.Stop();
  if (++flashes_ <= maxFlashes_) EmitFlash(x, y, w, h, angle);
}

// A last tile thinner than 1 % of the maximum is avoided by tiles of 99 %.
int64_t FlashWriter::TileStep(int64_t extent) const {
  const int64_t rest = extent < maxFlash_ ? extent : extent % maxFlash_;
  return rest != 0 && rest < maxFlash_ / 100 ? maxFlash_ - maxFlash_ / 100 : maxFlash_;
}

void FlashWriter::OutputRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t a = dtoi(ToOutput(std::min(x1, x2))), b = dtoi(ToOutput(std::max(x1, x2)));
  const int64_t c = dtoi(ToOutput(std::min(y1, y2))), d = dtoi(ToOutput(std::max(y1, y2)));
  const int64_t sx = TileStep(b - a), sy = TileStep(d - c);
  for (int64_t y = c; y < d && !Full(); y += sy) {
    const int64_t h = std::min(sy, d - y);
    for (int64_t x = a; x < b && !Full(); x += sx) {
      const int64_t w = std::min(sx, b - x);
      // A flash of odd size about a whole-step centre covers half a step
      // short of one side: one step more keeps its neighbours joined.
      const int64_t fw = w + (w & 1), fh = h + (h & 1);
      Emit(x + fw / 2, y + fh / 2, fw, fh, 0);
    }
  }
}

// The angle is rounded to tenths of a degree; when that moves the far end
// of the length or the width by more than one output unit, the rectangle is
// cut into pieces that overlap where they meet.
void FlashWriter::OutputFlash(double x, double y, double length, double width, double theta) {
  const double a = RadiansToDegrees(theta) * 10;
  const int rounded = dtoi(a);
  const double e1 = std::fabs((a - rounded) * ToOutput(std::fabs(length)) * 0.0017);
  const double e2 = std::fabs((a - rounded) * ToOutput(std::fabs(width)) * 0.0017);
  if (e1 <= 1 && e2 <= 1) return RotatedFlashes(x, y, length, width, rounded);
  const int n = static_cast<int>(std::min(e1 + 1, 1e4));
  int m = static_cast<int>(std::min(e2 + 1, 1e4));
  if (m == 2) m = 3;
  const double g = length / n, j = width / m, c = std::cos(theta), s = std::sin(theta);
  for (int i = 0; i < n && !Full(); ++i)
    for (int k = 0; k < m; ++k) {
      const double off = (k - (m - 1) / 2.0) * j;
      const double len = i == n - 1 ? g : g + 2 * kOverlap;
      const double wid = k == 0 || k == m - 1 ? j : j + 2 * kOverlap;
      RotatedFlashes(x + i * g * c + off * s, y + i * g * s - off * c, len, wid, rounded);
    }
}

void FlashWriter::RotatedFlashes(double x, double y, double length, double width, int a) {
  if (length < 0) {
    length = -length;
    a += 1800;
  } else if (a == -1800) {
    a = 1800;
  }
  x = ToOutput(x), y = ToOutput(y), length = ToOutput(length), width = ToOutput(std::fabs(width));
  if (!(length < 9e15 && width < 9e15)) return;
  const double along = double(TileStep(int64_t(length))), across = double(TileStep(int64_t(width)));
  const int q = Quadrant(a);
  if (q % 2) a -= 1800;
  int u = std::abs(a % 900);
  if (a < 0) u = 900 - u;
  const bool exchange = a == 900 || (u != 0 && u != 900 && (q == 1 || q == 2));
  const bool acrossX = (a / 900) % 2 != 0;  // on a quarter turn, the rows run along y
  Span row{}, lastPiece{};  // the row before, the flash before in this row
  for (double s = 0; s < width && !Full(); s += across)
    for (double t = 0; t < length && !Full(); t += along) {
      const double h = std::min(across, width - s), w = std::min(along, length - t);
      const double dx = (q % 2 ? -1 : 1) * (t + w / 2), dy = s + h / 2 - width / 2;
      double fw = w, fh = h;
      int angle = u;
      if (exchange) std::swap(fw, fh);
      if (angle == 900) std::swap(fw, fh), angle = 0;
      double ox = 0, oy = 0;
      if (!QuarterTurn(a, dx, dy, ox, oy)) {
        const double phi = DegreesToRadians(a / 10.0) + (dx == 0 && dy == 0 ? 0 : Atan2(dy, dx));
        const double rho = Hypot(dx, dy);
        ox = rho * std::cos(phi), oy = rho * std::sin(phi);
        Emit(dtoi(x + ox), dtoi(y + oy), dtoi(fw), dtoi(fh), angle);
        continue;
      }
      int64_t cx = dtoi(x + ox), cy = dtoi(y + oy), cw = dtoi(fw), ch = dtoi(fh);
      Span sx{2 * cx - cw, 2 * cx + cw}, sy{2 * cy - ch, 2 * cy + ch};
      Span& spanAcross = acrossX ? sx : sy;
      Span& spanAlong = acrossX ? sy : sx;
      if (t == 0) {
        if (s > 0) Close(spanAcross, row);
        row = spanAcross;
      } else {
        spanAcross = row;  // the flashes of a row share its edges
        Close(spanAlong, lastPiece);
      }
      lastPiece = spanAlong;
      Emit((sx.lo + sx.hi) / 4, (sy.lo + sy.hi) / 4, (sx.hi - sx.lo) / 2, (sy.hi - sy.lo) / 2, angle);
    }
}

// Three corners of a rectangle: the start side p0-p1, the length p1-p2.
void FlashWriter::ThreePointBox(const int32_t* p) {
  const double x0 = p[0], y0 = p[1], x1 = p[2], y1 = p[3], x2 = p[4], y2 = p[5];
  OutputFlash((x0 + x1) / 2, (y0 + y1) / 2, Hypot(x2 - x1, y2 - y1), Hypot(x1 - x0, y1 - y0),
              Angle0To2Pi(y2 - y1, x2 - x1));
}

// A box from the chord a-b towards c that covers the circle segment between
// them (points already transformed).
void FlashWriter::Wedge(double ax, double ay, double bx, double by, double cx, double cy,
                        const TransformMatrix& m) {
  int32_t p[6] = {dtoi(ax), dtoi(ay), dtoi(bx), dtoi(by), dtoi(cx), dtoi(cy)};
  TransformPoints(p, 3, m);
  if ((p[0] == p[2] && p[1] == p[3]) || (p[0] == p[4] && p[1] == p[5])) return;
  double d;
  if (p[0] == p[2])
    d = std::fabs(double(p[4]) - p[0]);
  else
    d = DistanceToLine(p[0], p[1], (double(p[3]) - p[1]) / (double(p[2]) - p[0]), p[4], p[5]);
  const double length = std::max(double(dtoi(d)) + 200, 2500.0);
  const double width = std::max(double(dtoi(Hypot(double(p[2]) - p[0], double(p[3]) - p[1]))), 2500.0);
  const double chord = Atan2(double(p[3]) - p[1], double(p[2]) - p[0]);
  const double toCentre = Atan2(double(p[5]) - p[1], double(p[4]) - p[0]);
  const double theta = chord + (IntoPlusMinusPi(toCentre - chord) > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2);
  OutputFlash((double(p[0]) + p[2]) / 2, (double(p[1]) + p[3]) / 2, length, width, theta);
}

void FlashWriter::WriteRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TransformMatrix& m) {
  int32_t p[6] = {x1, y1, x2, y1, x2, y2};
  TransformPoints(p, 3, m);
  ThreePointBox(p);
}

// Reads only the writer's settings: the threads of a run call it at once.
bool FlashWriter::FracturePolygon(Fracture& f, const int32_t* points, int n, const TransformMatrix& m,
                                  FlashSink& sink) const {
  f.Assign(points, n, minimumFlash_, kOverlap);
  f.AddCornerPoints();
  f.Transform(m);
  return f.BuildGrid() ? f.Write(sink) : f.WorkLimitReached();
}

void FlashWriter::WritePolygon(const int32_t* points, int n, const TransformMatrix& m) {
  polygonsUnfilled_ |= FracturePolygon(fracture_, points, n, m, *this);
}

// Segments as boxes; a wedge on the outer side of every bend; three wedges
// round each end of a wire with round ends.
void FlashWriter::WriteWire(const ObjectRecord* r, const TransformMatrix& m) {
  const uint32_t word = static_cast<uint32_t>(Int(r, kWireWidth));
  const double h = WidthOf(word) / 2.0;
  const bool round = WireEndStyle(word) == 0;
  const int n = std::max(WirePointCount(r), 0);
  const int32_t* p = WirePoints(r);
  double previous = 0, phi = 0;
  int last = -1;
  auto cap = [&](double px, double py, double start) {  // rim at start, +60, +120, +180 degrees
    double c[4], s[4];  // each rim point once: the end of one wedge starts the next
    for (int k = 0; k < 4; ++k) {
      const double a = start + k * std::numbers::pi / 3;
      c[k] = std::cos(a), s[k] = std::sin(a);
    }
    for (int k = 0; k < 3; ++k)
      Wedge(px + h * c[k], py + h * s[k], px + h * c[k + 1], py + h * s[k + 1], px, py, m);
  };
  for (int i = 0; i + 1 < n; ++i) {
    const double x0 = p[2 * i], y0 = p[2 * i + 1], dx = double(p[2 * i + 2]) - x0, dy = double(p[2 * i + 3]) - y0;
    const double len = Hypot(dx, dy);
    if (len == 0) continue;
    const double f = h / len;
    int32_t c[6] = {TruncateCoordinate(x0 - dy * f), TruncateCoordinate(y0 + dx * f),
                    TruncateCoordinate(x0 + dy * f), TruncateCoordinate(y0 - dx * f),
                    TruncateCoordinate(x0 + dx + dy * f), TruncateCoordinate(y0 + dy - dx * f)};
    TransformPoints(c, 3, m);
    ThreePointBox(c);
    phi = Angle0To2Pi(dy, dx);
    if (last < 0 && round) cap(x0, y0, phi + std::numbers::pi / 2);
    if (last >= 0) {
      // The outside of the bend, a wedge for every sixth of a turn or less
      // of it (one wedge of a wider bend leaves out the rim beyond its chord).
      const double delta = IntoPlusMinusPi(phi - previous), s = delta > 0 ? 1 : -1;
      const int wedges = static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 3)));
      for (int k = 0; k < wedges; ++k) {
        const double a = previous + delta * k / wedges, b = previous + delta * (k + 1) / wedges;
        Wedge(x0 + s * h * std::sin(a), y0 - s * h * std::cos(a), x0 + s * h * std::sin(b), y0 - s * h * std::cos(b), x0,
              y0, m);
      }
    }
    previous = phi;
    last = i + 1;
  }
  if (last >= 0 && round) cap(p[2 * last], p[2 * last + 1], phi - std::numbers::pi / 2);
}

void FlashWriter::WriteRing(int32_t cx, int32_t cy, int32_t radius, int32_t width, const TransformMatrix& m) {
  int32_t p[6] = {cx, cy, ClampCoordinate(int64_t(cx) + radius), cy, ClampCoordinate(int64_t(cx) + width), cy};
  TransformPoints(p, 3, m);
  const double r = std::hypot(double(p[2]) - p[0], double(p[3]) - p[1]);
  const double w = std::hypot(double(p[4]) - p[0], double(p[5]) - p[1]);
  const double e = 2 * std::numbers::pi / kCircleSegments;
  const double chord = std::hypot((1 - std::cos(e)) * r, std::sin(e) * r);
  const double o = std::min(double(dtoi(std::fabs(std::tan(e) * w / 4)) + 10), std::trunc(w / 2));
  for (int k = 0; k < kCircleSegments; ++k) {
    const double q = -std::numbers::pi / 2 + k * e;
    OutputFlash(p[0] + r * std::cos(q) - o * std::cos(q + std::numbers::pi / 2), p[1] + r * std::sin(q) - o * std::sin(q + std::numbers::pi / 2),
                chord + 2 * o, w, q + std::numbers::pi / 2 + e / 2);
  }
}


// An axis-parallel rectangle with its corners on the file's grid, an even
// number of units wide and high, is drawn by its tiles as it is when none of
// them is raised to the minimum flash and the file writes whole units as
// they are: it needs no judging. (An odd one's centre falls on half a unit
// and moves by it.)
bool FlashWriter::RectangleOnGrid(const ObjectRecord* r, const TransformMatrix& m) const {
  if (RecordType(r) != ObjectType::Rectangle || !((m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0))) return false;
  if (!WholeUnitsExact()) return false;
  int32_t p[4] = {Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4)};
  TransformPoints(p, 2, m);
  int64_t q[4];
  for (int k = 0; k < 4; ++k) {
    const double v = ToOutput(double(p[k]));  // |v| < 2^53: a whole number converts exactly
    if (!(std::fabs(v) < 9e15) || v != double(int64_t(v))) return false;
    q[k] = int64_t(v);
  }
  auto tiles = [&](int64_t extent) {  // every tile at least the minimum flash
    const int64_t step = TileStep(extent), rest = extent % step;
    return extent % 2 == 0 && std::min(extent, step) >= MinimumFlash() && (rest == 0 || rest >= MinimumFlash());
  };
  return tiles(q[2] - q[0]) && tiles(q[3] - q[1]);
}

template <class F>
void FlashWriter::Judged(const ObjectRecord* r, const TransformMatrix& m, F write) {
  if (RectangleOnGrid(r, m)) return write();
  Waiting& w = waiting_[filling_];
  w.pending.push_back({r, m, w.drawn.size() / 2, 0});
  recording_ = true;
  write();
  recording_ = false;
  w.pending.back().count = w.drawn.size() / 2 - w.pending.back().first;
  if (!deferring_) StartJudging(), FinishJudging();
}

Coverage FlashWriter::JudgeShape(Judge& judge, const Pending& p, const DrawnCorners& drawn) const {
  ShapeOutline(p.r, p.m, judge.outline);
  ShapeCoverage& coverage = judge.coverage;
  coverage.KeptOnly(trial_);  // a trial's verdict counts only as kept or not
  if (ShapePartsOf(p.r, p.m, judge.parts)) coverage.Begin(judge.parts, ToDatabase(1), kOverlap);
  else coverage.Begin(judge.outline, ToDatabase(1), kOverlap);
  // A shape too small or thin to judge by what is drawn is judged by what
  // the file's grid does to its outline.
  const bool judged = coverage.Active();
  if (judged) {
    coverage.Reserve(p.count / 4, 2 * p.count);
    for (size_t k = 0; k < p.count; k += 4) coverage.AddPolygon({drawn.At(2 * (p.first + k)), 8}, true);
  }
  const Coverage verdict = coverage.End();
  if (verdict == Coverage::kKept && !judged && GridChangesArea(judge.outline, ToDatabase(1))) return Coverage::kChanged;
  return verdict;
}

void FlashWriter::StartJudging() {
  FinishJudging();
  Waiting& w = waiting_[filling_];
  w.verdicts.resize(w.pending.size());
  auto judge = [this, &w](size_t k, size_t thread) { w.verdicts[k] = JudgeShape(judges_[thread], w.pending[k], w.drawn); };
  // Shapes of many flashes each are long jobs: a thread each, however few.
  if (w.drawn.size() >= kLongJudgeValues * w.pending.size())
    judging_.StartLong(w.pending.size(), judge);
  else
    judging_.Start(w.pending.size(), judge);
  inFlight_ = true;
  filling_ = 1 - filling_;
}

void FlashWriter::FinishJudging() {
  if (!inFlight_) return;
  judging_.Finish();
  inFlight_ = false;
  Waiting& w = waiting_[1 - filling_];
  for (size_t k = 0; k < w.pending.size(); ++k) Count(w.verdicts[k], w.pending[k].r, w.pending[k].m, int64_t(w.pending[k].count / 4));
  w.pending.clear(), w.drawn.clear();
  TryShapes();
}

void FlashWriter::Count(Coverage verdict, const ObjectRecord* r, const TransformMatrix& m, int64_t flashes) {
  if (verdict == Coverage::kKept) return;
  ++(verdict == Coverage::kLost ? shapesLost_ : shapesChanged_);
  if (trial_ || trials_ >= kMaxTrials) return;
  ++trials_;
  const int64_t cap = std::min(kTrialFlashes, std::max(kTrialFloor, kTrialFactor * flashes));
  toTry_.push_back({r, m, cap, nullptr, nullptr, 0});
  toTryFlashes_.push_back(flashes);
}

// The shapes' trials as jobs of the pool. A job tries one shape at its
// settings from the least change, in turn, until one keeps it; a shape of
// many flashes (not so many that its trials at once would take much memory)
// among few to try has a job for each setting (its trials are long, and
// side by side take the time of one), the settings after one known to keep
// it being left or stopped. Either way its first setting that
// keeps it is the one a walk of the settings in turn finds.
void FlashWriter::TryShapes() {
  if (toTry_.empty()) return;
  const size_t settings = static_cast<size_t>(std::max(Settings(), 0));
  if (scratch_.empty()) scratch_.resize(JobPool::kMaxThreads);
  struct Job {
    size_t shape, from, to;  // settings from .. to - 1
  };
  std::vector<Job> jobs;
  for (size_t shape = 0; shape < toTry_.size(); ++shape)
    if (toTry_.size() < JobPool::kMaxThreads && toTryFlashes_[shape] >= kSpreadFlashes &&
        toTryFlashes_[shape] <= kMostSpreadFlashes)
      for (size_t k = 0; k < settings; ++k) jobs.push_back({shape, k, k + 1});
    else
      jobs.push_back({shape, 0, settings});
  std::vector<std::atomic<size_t>> first(toTry_.size());
  for (std::atomic<size_t>& f : first) f = settings;
  LendStorage();
  judging_.RunLong(jobs.size(), [&](size_t job, size_t thread) {
    const Job& j = jobs[job];
    for (size_t k = j.from; k < j.to && k < first[j.shape]; ++k) {
      Trial t = toTry_[j.shape];
      t.scratch = &scratch_[thread], t.wanted = &first[j.shape], t.setting = k;
      if (!KeptAt(static_cast<int>(k), t)) continue;
      return JobPool::Lower(first[j.shape], k);
    }
  });
  LendStorage();
  for (size_t shape = 0; shape < toTry_.size(); ++shape) {
    const Trial& t = toTry_[shape];
    if (first[shape] < settings) tried_.push_back({t.r, t.m, static_cast<int>(first[shape]), t.maxFlashes});
    else keptByNone_ = true;
  }
  toTry_.clear(), toTryFlashes_.clear();
}

// The lists this writer has grown and does not use while it tries shapes
// (its judges', its fracture's, those of the shapes waiting that were just
// judged) go to the trials' scratch and come back the second time: a trial
// takes storage that has been touched already.
void FlashWriter::LendStorage() {
  for (size_t k = 0; k < judges_.size() && k < scratch_.size(); ++k) std::swap(judges_[k], scratch_[k].judge);
  std::swap(fracture_, scratch_[0].fracture);
  std::swap(waiting_[1 - filling_], scratch_[0].waiting);
}

int FlashWriter::Keep() {
  // A setting is named only when every shape counted was tried with it.
  if (tried_.empty() || keptByNone_ || shapesLost_ + shapesChanged_ > trials_) return -1;
  int k = 0;
  for (const Tried& t : tried_) k = std::max(k, t.first);
  for (; k < Settings(); ++k) {
    std::atomic<size_t> all = 1;  // 0 once one is not kept: the others are not wanted then
    judging_.RunLong(tried_.size(), [&](size_t shape, size_t thread) {
      const Tried& t = tried_[shape];
      if (t.first == k || all == 0) return;
      if (!KeptAt(k, {t.r, t.m, t.maxFlashes, &scratch_[thread], &all, 1})) all = 0;
    });
    if (all != 0) return k;
  }
  return -1;
}

// The trial's lists are the scratch's, and back when it is done. Nothing is
// judged when the flashes are too many (the shape is not kept then) or the
// answer is no longer wanted.
bool FlashWriter::KeptAlone(const Trial& t) {
  trial_ = true;
  wanted_ = t.wanted, setting_ = t.setting;
  Scratch& s = *t.scratch;
  const int slot = filling_;
  std::swap(fracture_, s.fracture);
  std::swap(judges_[0], s.judge);
  std::swap(waiting_[slot], s.waiting);
  deferring_ = true;
  WriteObject(t.r, t.m);
  deferring_ = false;
  if (TrialOver()) waiting_[filling_].pending.clear(), waiting_[filling_].drawn.clear();
  else StartJudging(), FinishJudging();
  std::swap(fracture_, s.fracture);
  std::swap(judges_[0], s.judge);
  std::swap(waiting_[slot], s.waiting);
  return shapesLost_ + shapesChanged_ == 0 && !TrialOver();
}

void FlashWriter::Drawn(double x, double y, double w, double h, int angle) {
  if (!recording_) return;
  double c, s;
  TenthsCosSin(angle, c, s);
  const double cx = ToDatabase(x), cy = ToDatabase(y);
  const double hw = ToDatabase(w) / 2, hh = ToDatabase(h) / 2;
  const double p[8] = {cx - hw * c + hh * s, cy - hw * s - hh * c, cx + hw * c + hh * s, cy + hw * s - hh * c,
                       cx + hw * c - hh * s, cy + hw * s + hh * c, cx - hw * c - hh * s, cy - hw * s + hh * c};
  std::copy(p, p + 8, waiting_[filling_].drawn.Add());
}

void FlashWriter::WriteObject(const ObjectRecord* r, const TransformMatrix& m) {
  Judged(r, m, [&] { WriteShape(r, m); });
}

void FlashWriter::WriteShape(const ObjectRecord* r, const TransformMatrix& m) {
  switch (RecordType(r)) {
    case ObjectType::Rectangle:
      return WriteRectangle(Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4), m);
    case ObjectType::Box: {
      int32_t c[8];
      BoxToCorners(c, Int(r, kBoxCx), Int(r, kBoxCy), Int(r, kBoxLength), Int(r, kBoxWidth), Int(r, kBoxAngle));
      TransformPoints(c, 3, m);
      return ThreePointBox(c);
    }
    case ObjectType::Polygon:
      return WritePolygon(PolygonPoints(r), std::max(PolygonPointCount(r), 0), m);
    case ObjectType::Wire:
      return WriteWire(r, m);
    case ObjectType::Circle: {
      const int32_t cx = Int(r, kCircleCx), cy = Int(r, kCircleCy), radius = Int(r, kCircleRadius);
      WriteRing(cx, cy, dtoi(0.75 * radius), dtoi(0.5 * radius), m);
      const int32_t s = dtoi(0.6 * radius);
      return WriteRectangle(ClampCoordinate(int64_t(cx) - s), ClampCoordinate(int64_t(cy) - s),
                            ClampCoordinate(int64_t(cx) + s), ClampCoordinate(int64_t(cy) + s), m);
    }
    case ObjectType::Ring:
      return WriteRing(Int(r, kRingCx), Int(r, kRingCy), Int(r, kRingRadius), Int(r, kRingWidth), m);
    case ObjectType::ArcWire: {
      const std::vector<int32_t> outline = ArcWireToPolygon(r, kCircleSegments);
      return WritePolygon(outline.data(), static_cast<int>(outline.size() / 2), m);
    }
    default:
      return;
  }
}

}  // namespace lom
