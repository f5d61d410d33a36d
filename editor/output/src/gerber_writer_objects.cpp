// The Gerber writer's object handlers: every kind of shape after the walk's
// matrix, as strokes of the apertures that fit or as regions.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "database/geometry.h"
#include "database/units.h"
#include "gerber_writer_impl.h"

namespace lom {
namespace {


void Transform(const TransformMatrix& m, double& x, double& y) {
  const double tx = m.ApplyX(x, y), ty = m.ApplyY(x, y);
  x = tx, y = ty;
}

}  // namespace

void GerberWriter::WriteShape(const ObjectRecord* r, const TransformMatrix& m) {
  switch (RecordType(r)) {
    case ObjectType::Rectangle: {
      double p[8] = {double(Int(r, 1)), double(Int(r, 2)), double(Int(r, 3)), double(Int(r, 2)),
                     double(Int(r, 3)), double(Int(r, 4)), double(Int(r, 1)), double(Int(r, 4))};
      for (int k = 0; k < 4; ++k) Transform(m, p[2 * k], p[2 * k + 1]), p[2 * k] = dtoi(p[2 * k]), p[2 * k + 1] = dtoi(p[2 * k + 1]);
      if (p[0] == p[2] || p[1] == p[3]) return WriteRectangle(int64_t(p[0]), int64_t(p[1]), int64_t(p[4]), int64_t(p[5]));
      return WriteQuadrilateral(p);
    }
    case ObjectType::Box: {
      int32_t c[8];
      BoxToCorners(c, Int(r, kBoxCx), Int(r, kBoxCy), Int(r, kBoxLength), Int(r, kBoxWidth), Int(r, kBoxAngle));
      double p[8];
      for (int k = 0; k < 4; ++k) p[2 * k] = c[2 * k], p[2 * k + 1] = c[2 * k + 1], Transform(m, p[2 * k], p[2 * k + 1]);
      return WriteQuadrilateral(p);
    }
    case ObjectType::Polygon:
      return WritePolygon(PolygonPoints(r), std::max(PolygonPointCount(r), 0), m);
    case ObjectType::Wire:
      return WriteParts(r, m, [&] { WriteWire(r, m); });
    case ObjectType::Circle: {
      double cx = Int(r, kCircleCx), cy = Int(r, kCircleCy), ex = cx + Int(r, kCircleRadius), ey = cy;
      Transform(m, cx, cy), Transform(m, ex, ey);
      return WriteParts(r, m, [&] { WriteCircle(cx, cy, dtoi(std::hypot(ex - cx, ey - cy))); });
    }
    case ObjectType::Ring: {
      double cx = Int(r, kRingCx), cy = Int(r, kRingCy), rx = cx + Int(r, kRingRadius), ry = cy;
      double wx = cx + Int(r, kRingWidth), wy = cy;
      Transform(m, cx, cy), Transform(m, rx, ry), Transform(m, wx, wy);
      const double rc = std::hypot(rx - cx, ry - cy), half = std::hypot(wx - cx, wy - cy) / 2;
      return WriteParts(r, m, [&] { WriteRing(cx, cy, rc - half, rc + half); });
    }
    case ObjectType::ArcWire: {
      const std::vector<int32_t> outline = ArcWireToPolygon(r, kSegments);
      WritePolygon(outline.data(), static_cast<int>(outline.size() / 2), m);
      // Round ends: the outline's eight chords a half turn at each end, and
      // 72 a turn along the sides, against the true shape.
      if (!Full() && outline.size() >= 6 && ShapePartsOf(r, m, parts_)) {
        std::vector<double> p;
        for (size_t k = 0; k + 1 < outline.size(); k += 2) {
          double x = outline[k], y = outline[k + 1];
          Transform(m, x, y);
          p.push_back(x), p.push_back(y);
        }
        coverage_.Begin(parts_, factor_);
        coverage_.AddPolygon(p);
        // Kept so, the file's grid may still change it: that is judged apart.
        if (const Coverage verdict = coverage_.End(); verdict != Coverage::kKept) Count(verdict);
      }
      return;
    }
    default:
      return;
  }
}

void GerberWriter::WritePolygon(const int32_t* points, int n, const TransformMatrix& m) {
  if (n < 3) return;
  if (o_.Polygons == GerberRegions::Always) {
    std::vector<double> p;
    for (int i = 0; i < n; ++i) {
      double x = points[2 * i], y = points[2 * i + 1];
      Transform(m, x, y);
      p.push_back(x), p.push_back(y);
    }
    return Region(p);
  }
  PlanPolygon(fracture_, points, n, m, plan_);
  recording_ = known_ == nullptr, regionPiece_ = false;
  WriteJudged(plan_.outline, [&] {
    WritePlan(plan_);
    if (!plan_.pieces) return;
    if (known_) known_->Replay(*this);
    else if (fracture_.BuildGrid()) fracture_.Write(*this);
  });
  recording_ = false;
}

void GerberWriter::WriteKnown(const ObjectRecord* r, const TransformMatrix& m, const PieceRecorder& pieces) {
  known_ = &pieces;
  WriteObject(r, m);
  known_ = nullptr;
}

void GerberWriter::PlanPolygon(Fracture& f, const int32_t* points, int n, const TransformMatrix& m,
                               PolygonPlan& plan) const {
  f.Assign(points, n, 500, 500);
  f.AddCornerPoints();
  f.Transform(m);
  bool axisParallel = true;
  const std::vector<int32_t>& q = f.Points();
  for (size_t k = 2; k + 1 < q.size(); k += 2)
    if (q[k] != q[k - 2] && q[k + 1] != q[k - 1]) axisParallel = false;
  plan.preferSquare = axisParallel;
  plan.traceAperture = -1;
  // The shape judged and, where its pieces fail, written as a region: the
  // record's own points (the fracture's added ones would move on the grid).
  plan.outline.clear();
  for (int i = 0; i < n; ++i) {
    double x = points[2 * i], y = points[2 * i + 1];
    Transform(m, x, y);
    plan.outline.push_back(x), plan.outline.push_back(y);
  }
  const int32_t inset = TraceOutline(q, plan);
  const bool traced = plan.traceAperture >= 0;
  // The pieces inside grow by half an aperture: they are cut from the
  // outline the stroke's centre follows, so they end on the polygon's own.
  plan.pieces = traced ? f.Offset(-inset) : o_.Polygons != GerberRegions::Never || PiecesCanBeStroked(q);
}

void GerberWriter::WritePlan(const PolygonPlan& plan) {
  preferSquare_ = plan.preferSquare;
  traced_ = false;
  if (plan.traceAperture < 0) return;
  Select(plan.traceAperture);
  StrokePolyline(plan.tracePath);
  traced_ = true;
}

bool GerberWriter::Fractures(const ObjectRecord* r) const {
  return o_.Polygons != GerberRegions::Always && RecordType(r) == ObjectType::Polygon && PolygonPointCount(r) >= 3 &&
         PolygonPointCount(r) <= ObjectRun::kMaxFracturedPoints;
}

// Every object is a job of its run: a polygon fractured there, and any
// object judged there ahead when the run has threads beside this one.
void GerberWriter::Queue(const ObjectRecord* r, const TransformMatrix& m) {
  if (!ObjectRun::Runs()) return WriteObject(r, m);
  if (runs_.Filling().Add(r, m, true)) WritePending(false);
}

void GerberWriter::WriteFractured(const ObjectRun::Object& p, const PolygonPlan& plan, const PieceRecorder& pieces) {
  WriteCounted(p.record, p.m, [&] {
    WriteJudged(plan.outline, [&] {
      WritePlan(plan);
      if (plan.pieces) pieces.Replay(*this);
    });
  });
}

// On a run's thread: the object written as its turn will write it, from
// an empty file, its text dropped.
void GerberWriter::JudgeAhead(const ObjectRun::Object& p, const PolygonPlan* plan, const PieceRecorder* pieces,
                              Ahead& out) {
  out.verdicts.clear();
  bytes_ = peakBytes_ = 0;
  coverage_.Record(&out.verdicts);
  if (plan) WriteFractured(p, *plan, *pieces);
  else WriteObject(p.record, p.m);
  coverage_.Record(nullptr);
  out.peak = PeakBytes();
}

void GerberWriter::WriteJob(int set, const ObjectRun::Object& p, size_t job) {
  const Ahead& ahead = ahead_[set][job];
  const bool sure = judgedAhead_[set] && ahead.peak <= o_.maxBytes - bytes_ && ahead.peak <= int64_t{kMaxHeld};
  if (sure) coverage_.Replay(ahead.verdicts);
  const PieceRecorder& pieces = batch_.Pieces(set, job);
  if (Fractures(p.record) && !pieces.Overflowed()) WriteFractured(p, plans_[set][job], pieces);
  else WriteObject(p.record, p.m);
  coverage_.Replay({});
}

void GerberWriter::WritePending(bool last) {
  auto start = [&](int set) {
    const size_t jobs = runs_.Run(set).Jobs();
    if (plans_[set].size() < jobs) plans_[set].resize(jobs);
    if (ahead_[set].size() < jobs) ahead_[set].resize(jobs);
    if (judges_.empty()) judges_.resize(JobPool::kMaxThreads);
    // Alone, this thread would judge every object twice.
    judgedAhead_[set] = JobPool::ThreadsFor(jobs) > 1;
    batch_.Start(set, jobs, true, [this, set](size_t job, size_t thread, Fracture& f, PieceRecorder& out) {
      const ObjectRun::Object& p = runs_.Run(set).Job(job);
      PolygonPlan& plan = plans_[set][job];
      const bool fractured = Fractures(p.record);
      if (fractured) {
        PlanPolygon(f, PolygonPoints(p.record), PolygonPointCount(p.record), p.m, plan);
        if (plan.pieces && f.BuildGrid()) f.Write(out);
      }
      if (!judgedAhead_[set]) return false;
      if (!judges_[thread]) judges_[thread] = std::make_unique<GerberJudge>(o_);
      const bool recorded = fractured && !out.Overflowed();
      judges_[thread]->writer.JudgeAhead(p, recorded ? &plan : nullptr, recorded ? &out : nullptr, ahead_[set][job]);
      return false;
    });
  };
  auto write = [&](int set) {
    runs_.Run(set).ForEach([&](const ObjectRun::Object& p, ptrdiff_t job) { WriteJob(set, p, size_t(job)); });
  };
  runs_.Advance(batch_, last, start, write);
}

// Every piece of a fractured outline lies within its bounding box (give or
// take a unit where an edge's crossing is rounded): a rectangle is no wider
// than the box across one side, a flash no longer than its diagonal and a
// triangle's legs no longer than its sides. Without regions (and without a
// traced outline) a piece is written only when an aperture fits it, so when
// the smallest aperture exceeds the diagonal (with 16 units to spare for
// rounding) the fracture would write nothing.
bool GerberWriter::PiecesCanBeStroked(const std::vector<int32_t>& closed) const {
  if (smallestOfAll_ < 0 || closed.size() < 2) return false;
  int32_t xmin = closed[0], xmax = closed[0], ymin = closed[1], ymax = closed[1];
  for (size_t k = 2; k + 1 < closed.size(); k += 2) {
    xmin = std::min(xmin, closed[k]), xmax = std::max(xmax, closed[k]);
    ymin = std::min(ymin, closed[k + 1]), ymax = std::max(ymax, closed[k + 1]);
  }
  const double diagonal = std::hypot(double(xmax) - xmin, double(ymax) - ymin);
  return double(Size(smallestOfAll_)) <= diagonal + 16;
}

// The outline to stroke with the smallest aperture (plan.traceAperture and
// plan.tracePath), inset by half its size, when the polygon has no part
// narrower than the aperture (its opening by the aperture stays within 100
// units of it); the pieces inside then only fill what the stroke leaves.
// Returns the inset (0 when not stroked).
int32_t GerberWriter::TraceOutline(const std::vector<int32_t>& closed, PolygonPlan& plan) const {
  const int k = SmallestAperture(plan.preferSquare);
  if (k < 0 || closed.size() < 8) return 0;
  const int32_t s = Size(k);
  const int n = static_cast<int>(closed.size() / 2) - 1;  // without the closing point
  // The outline inset by half the aperture is the stroke's path; grown back
  // by as much it must keep its points and stay near the outline inset by 10.
  std::vector<int32_t>& b = plan.grown;
  b.assign(closed.begin(), closed.end() - 2);
  const int m = OffsetPolygon(b.data(), n, -s / 2);
  if (m < 3) return 0;
  std::vector<double>& outline = plan.tracePath;
  outline.assign(b.begin(), b.begin() + 2 * m);
  if (OffsetPolygon(b.data(), m, s / 2) != m) return 0;
  std::vector<int32_t>& a = plan.inset;
  a.assign(closed.begin(), closed.end() - 2);
  const int na = OffsetPolygon(a.data(), n, -10);
  if (na < 3 || na < m) return 0;
  for (int i = 0; i < 2 * m; ++i)
    if (std::abs(int64_t(b[i]) - a[i]) > 100) return 0;
  outline.push_back(outline[0]), outline.push_back(outline[1]);
  plan.traceAperture = k;
  return s / 2;
}

void GerberWriter::WriteWire(const ObjectRecord* r, const TransformMatrix& m) {
  const uint32_t word = static_cast<uint32_t>(Int(r, kWireWidth));
  const int ends = WireEndStyle(word);
  std::vector<double>& p = wirePoints_;
  p.clear();
  const int32_t* w = WirePoints(r);
  for (int i = 0; i < WirePointCount(r); ++i) {
    if (i > 0 && w[2 * i] == w[2 * i - 2] && w[2 * i + 1] == w[2 * i - 1]) continue;
    double x = w[2 * i], y = w[2 * i + 1];
    Transform(m, x, y);
    p.push_back(x), p.push_back(y);
  }
  const int n = static_cast<int>(p.size() / 2);
  if (n < 2) return;
  double ox = dtoi(WidthOf(word) * 0.5), oy = 0, zx = 0, zy = 0;
  Transform(m, ox, oy), Transform(m, zx, zy);
  const double hw = dtoi(std::hypot(ox - zx, oy - zy));
  if (ends == 2) {  // ends extended by half the width
    auto extend = [&](int a, int b) {
      const double dx = p[2 * a] - p[2 * b], dy = p[2 * a + 1] - p[2 * b + 1], len = std::hypot(dx, dy);
      if (len > 0) p[2 * a] += dx * hw / len, p[2 * a + 1] += dy * hw / len;
    };
    extend(0, 1), extend(n - 1, n - 2);
  }
  for (int j = 0; j + 1 < n && !Full(); ++j) {
    const bool end = j == 0 || j == n - 2;
    if (end && ends >= 3) continue;
    WriteWireSegment(p[2 * j], p[2 * j + 1], p[2 * j + 2], p[2 * j + 3], hw, !end || ends == 0);
  }
  // A bend between two flat-ended segments (a wire of three points) is the
  // disk no round end draws: the outside of the bend would be missing.
  if (n == 3 && (ends == 1 || ends == 2) && !Full()) WriteCircle(p[2], p[3], hw);
}

// A segment with round ends is one stroke of an aperture of its width, or
// strokes of smaller ones around its outline; flat ends are a quadrilateral.
void GerberWriter::WriteWireSegment(double x1, double y1, double x2, double y2, double hw, bool roundEnds) {
  const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
  if (len == 0) return;
  if (!roundEnds) {
    if (dx == 0) return WriteRectangle(int64_t(x1 - hw), int64_t(y1), int64_t(x1 + hw), int64_t(y2));
    if (dy == 0) return WriteRectangle(int64_t(x1), int64_t(y1 - hw), int64_t(x2), int64_t(y1 + hw));
    const double ox = dtoi(dy * hw / len), oy = dtoi(dx * hw / len);
    const double q[8] = {x1 - ox, y1 + oy, x1 + ox, y1 - oy, x2 + ox, y2 - oy, x2 - ox, y2 + oy};
    return WriteQuadrilateral(q);
  }
  auto outline = [&](double r) -> const std::vector<double>& {
    const double ox = dtoi(dy * r / len), oy = dtoi(dx * r / len);
    std::vector<double>& p = segmentOutline_;
    p.assign({x1 - ox, y1 + oy});
    const double alpha = std::atan2(oy, -ox), beta = std::atan2(-oy, ox);
    for (int k = 1; k <= 5; ++k) p.push_back(dtoi(x1 + r * std::cos(alpha + k * std::numbers::pi / 6))), p.push_back(dtoi(y1 + r * std::sin(alpha + k * std::numbers::pi / 6)));
    p.insert(p.end(), {x1 + ox, y1 - oy, x2 + ox, y2 - oy});
    for (int k = 1; k <= 5; ++k) p.push_back(dtoi(x2 + r * std::cos(beta + k * std::numbers::pi / 6))), p.push_back(dtoi(y2 + r * std::sin(beta + k * std::numbers::pi / 6)));
    p.insert(p.end(), {x2 - ox, y2 + oy});
    return p;
  };
  const int k = FindAperture(2 * hw, false);
  if (RegionsOnly() || k < 0 || TooManyRings(hw, Size(k))) return Region(outline(hw));
  Select(k);
  const double s = Size(k);
  if (2 * hw == s) return Stroke(x1, y1, x2, y2);
  for (double r = hw - s / 2; r > 0 && !Full(); r -= std::max(1.0, std::trunc(s / 2))) StrokePolyline(outline(r));
}

void GerberWriter::WriteCircle(double cx, double cy, double r) {
  const int k = FindAperture(2 * r, false);
  if (RegionsOnly() || k < 0 || TooManyRings(r, Size(k))) return Region(CirclePoints(cx, cy, r, kSegments, kSegments));
  Select(k);
  const double s = Size(k);
  if (2 * r == s) return Stroke(cx, cy, cx, cy);
  for (double rho = r - s / 2; rho > 0 && !Full(); rho -= std::max(1.0, std::trunc(s / 2)))
    StrokePolyline(CirclePoints(cx, cy, rho, kSegments, kSegments - 1));
}

void GerberWriter::WriteRing(double cx, double cy, double ri, double ro) {
  const int k = FindAperture(std::trunc(ro - ri), false);
  if (RegionsOnly() || k < 0 || TooManyRings((ro - ri) / 2, Size(k))) {
    std::vector<double> p = CirclePoints(cx, cy, ro, kSegments + 1, kSegments);
    std::vector<double> inner = CirclePoints(cx, cy, ri, kSegments + 1, kSegments);
    for (size_t j = inner.size(); j >= 2; j -= 2) p.push_back(inner[j - 2]), p.push_back(inner[j - 1]);
    return Region(p);
  }
  Select(k);
  const int64_t s = Size(k);
  if (double(s) == ro - ri) return StrokePolyline(CirclePoints(cx, cy, dtoi((ri + ro) / 2), kSegments, kSegments - 1));
  int64_t i = dtoi(ri), o = dtoi(ro);
  while (o - i > 0 && !Full()) {
    i += std::max<int64_t>(1, s / 2), o -= std::max<int64_t>(1, s / 2);
    if (o < i) i = o = (i + o) / 2;
    StrokePolyline(CirclePoints(cx, cy, double(i), kSegments, kSegments - 1));
    if (o != i) StrokePolyline(CirclePoints(cx, cy, double(o), kSegments, kSegments - 1));
    i += std::max<int64_t>(1, s / 4), o -= std::max<int64_t>(1, s / 4);
  }
}

}  // namespace lom
