// The Gerber writer: header, output primitives, aperture choice, and the
// filling of rectangles and quadrilaterals with strokes or regions.
#include "output/gerber_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/units.h"
#include "gerber_writer_impl.h"
#include "output/layer_content.h"
#include "platform/cnumber.h"
#include "platform/fileutil.h"

namespace lom {

std::string GerberImageName(const std::string& fileName) {
  std::string name = BaseName(fileName);
  std::erase_if(name, [](char c) { return c == '*' || c == '%'; });
  return name;
}

std::string GerberApertureSize(int32_t size, bool inch) {
  std::string text = inch ? CFormat("%.7f", size / 25.4e6) : CFormat("%.6f", size * 1e-6);
  while (text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
  return text;
}

std::vector<double> CirclePoints(double cx, double cy, double r, int n, int steps) {
  std::vector<double> p;
  for (int k = 0; k < n; ++k) {
    const double a = -std::numbers::pi / 2 + 2 * std::numbers::pi * k / steps;
    p.push_back(dtoi(cx + r * std::cos(a)));
    p.push_back(dtoi(cy + r * std::sin(a)));
  }
  return p;
}

GerberWriter::GerberWriter(const GerberOptions& options, std::ostream& out) : o_(options), out_(out) {
  factor_ = std::pow(10.0, 6 - options.Decimals) * (options.Inch ? 25.4 : 1);
  PlanApertures();
}

GerberWriter::~GerberWriter() = default;

// The choices below, made once: each shape's apertures by size (of one size
// the first row last), the smallest of all and the smallest preferring a shape.
void GerberWriter::PlanApertures() {
  for (int i = 0; i < ApertureTable::kRows; ++i) {
    const Aperture& a = o_.apertures[i];
    if (a.Defined()) bySize_[a.Square ? 1 : 0].push_back({a.Size, i});
  }
  for (auto& list : bySize_)
    std::sort(list.begin(), list.end(), [](const auto& p, const auto& q) {
      return p.first != q.first ? p.first < q.first : p.second > q.second;
    });
  for (int square = 0; square < 2; ++square) {
    int best = -1;
    for (int i = 0; i < ApertureTable::kRows; ++i) {
      const Aperture& a = o_.apertures[i];
      if (!a.Defined()) continue;
      if (best < 0 || a.Size < Size(best) ||
          (a.Size == Size(best) && a.Square == (square == 1) && o_.apertures[best].Square != (square == 1)))
        best = i;
    }
    smallest_[square] = best;
  }
  for (int i = 0; i < ApertureTable::kRows; ++i) {
    const Aperture& a = o_.apertures[i];
    if (a.Defined() && (smallestOfAll_ < 0 || a.Size < Size(smallestOfAll_))) smallestOfAll_ = i;
  }
}

void GerberWriter::Put(std::string_view text) {
  if (holding_) held_.append(text);
  else out_.Append(text);
}

void GerberWriter::Line(std::string_view text) {
  if (Full()) return;
  Put(text);
  Put("\r\n");
  bytes_ += static_cast<int64_t>(text.size()) + 2;
}

// "X<x>Y<y>D0<code><end of block>" with the prefix before it: the blocks of
// every coordinate, formatted as integers without the C library's printf.
void GerberWriter::PointLine(std::string_view prefix, int64_t x, int64_t y, char code) {
  if (Full()) return;
  char line[64];
  char* at = std::copy(prefix.begin(), prefix.begin() + std::min<size_t>(prefix.size(), 8), line);
  *at++ = 'X';
  at = PutInteger(at, x);
  *at++ = 'Y';
  at = PutInteger(at, y);
  *at++ = 'D';
  *at++ = '0';
  *at++ = code;
  *at++ = o_.EndOfBlock;
  *at++ = '\r';
  *at++ = '\n';
  bytes_ += at - line;
  Put(std::string_view(line, static_cast<size_t>(at - line)));
}

void GerberWriter::CodeLine(std::string_view code) {
  if (Full()) return;
  char line[16];
  char* at = std::copy(code.begin(), code.begin() + std::min<size_t>(code.size(), 8), line);
  *at++ = o_.EndOfBlock;
  *at++ = '\r';
  *at++ = '\n';
  bytes_ += at - line;
  Put(std::string_view(line, static_cast<size_t>(at - line)));
}

void GerberWriter::Header() {
  const char d = o_.ParDelim, e = o_.EndOfBlock;
  Line(CFormat("%cFSLAX%d%dY%d%d%c%c", d, o_.Integers, o_.Decimals, o_.Integers, o_.Decimals, e, d));
  Line(CFormat("%cMO%s%c%c", d, o_.Inch ? "IN" : "MM", e, d));
  if (!o_.imageName.empty() && o_.imageName.size() < 70)
    Line(CFormat("%cINLOMIRA-%s%c%c", d, o_.imageName.c_str(), e, d));
  else
    Line(CFormat("%cINLOMIRA%c%c", d, e, d));
  for (int i = 0; i < ApertureTable::kRows; ++i) {
    const Aperture& a = o_.apertures[i];
    if (!a.Defined()) continue;
    const std::string v = GerberApertureSize(a.Size, o_.Inch);
    if (a.Square)
      Line(CFormat("%cADD%dR,%sX%s%c%c", d, i + 10, v.c_str(), v.c_str(), e, d));
    else
      Line(CFormat("%cADD%dC,%s%c%c", d, i + 10, v.c_str(), e, d));
  }
}

void GerberWriter::WriteObject(const ObjectRecord* r, const TransformMatrix& m) {
  WriteCounted(r, m, [&] { WriteShape(r, m); });
}

bool GerberWriter::GridChanges(const ObjectRecord* r, const TransformMatrix& m) {
  if (ShapePartsOf(r, m, parts_)) return GridChangesArea(parts_, factor_);
  ShapeOutline(r, m, shapeOutline_);
  return GridChangesArea(shapeOutline_, factor_);
}

void GerberWriter::Finish() {
  Line(CFormat("D02%c", o_.EndOfBlock));
  Line(CFormat("M02%c", o_.EndOfBlock));
  out_.Flush();
}

// std::llround of v in output units without the library call: the
// conversion truncates, the remainder is exact, halves go away from zero.
int64_t GerberWriter::Out(double v) const {
  const double q = v / factor_;
  if (!(std::fabs(q) < 4e18)) return static_cast<int64_t>(std::llround(q));
  const auto i = static_cast<int64_t>(q);
  const double f = q - static_cast<double>(i);
  return f >= 0.5 ? i + 1 : f <= -0.5 ? i - 1 : i;
}

void GerberWriter::Select(int row) {
  current_ = row;
  const char code[] = {'G', '5', '4', 'D', char('0' + (row + 10) / 10), char('0' + (row + 10) % 10)};
  CodeLine(std::string_view(code, sizeof code));
}

void GerberWriter::Move(double x, double y) {
  curX_ = Out(x), curY_ = Out(y);
  PointLine("", curX_, curY_, '2');
}

void GerberWriter::DrawTo(double x, double y) {
  curX_ = Out(x), curY_ = Out(y);
  PointLine("", curX_, curY_, '1');
}

// A region is gathered in output units and written at its end, unless it
// encloses no area there (a shape below the format's resolution): then it is
// left out and its shape counted.
void GerberWriter::BeginRegion(double x, double y) {
  if (o_.Polygons == GerberRegions::Never) return;
  curX_ = Out(x), curY_ = Out(y);
  region_.assign({curX_, curY_});
}

void GerberWriter::RegionLineTo(double x, double y) {
  if (o_.Polygons == GerberRegions::Never) return;
  const int64_t ox = Out(x), oy = Out(y);
  if (ox == curX_ && oy == curY_) return;
  curX_ = ox, curY_ = oy;
  region_.push_back(curX_);
  region_.push_back(curY_);
}

void GerberWriter::EndRegion(double x, double y) {
  if (o_.Polygons == GerberRegions::Never || Replaced()) return;
  RegionLineTo(x, y);
  curX_ = Out(x), curY_ = Out(y);
  double twiceArea = 0;
  const size_t n = region_.size();
  for (size_t k = 0; k < n; k += 2) {
    const size_t next = k + 2 == n ? 0 : k + 2;
    twiceArea += double(region_[k]) * double(region_[next + 1]) - double(region_[next]) * double(region_[k + 1]);
  }
  if (twiceArea == 0) {
    belowResolution_ |= !coverage_.Active();  // a piece of a judged polygon is judged with it
    return;
  }
  if (coverage_.Active()) {
    drawn_.assign(region_.begin(), region_.end());
    for (double& v : drawn_) v *= factor_;
    coverage_.AddPolygon(drawn_);
  }
  heldRegions_ |= holding_;
  CodeLine("G36");
  PointLine("G01", region_[0], region_[1], '2');
  for (size_t k = 2; k < n; k += 2) PointLine("", region_[k], region_[k + 1], '1');
  PointLine("", curX_, curY_, '2');
  CodeLine("G37");
}

// Without regions the shape is lost, unless its polygon is judged as a
// whole or it encloses no area in output units.
void GerberWriter::Region(std::span<const double> p) {
  if (p.size() < 6) return;
  regionPiece_ = true;
  if (!RegionsWritten()) {
    if (coverage_.Active()) return;
    std::vector<double> out(p.begin(), p.end());
    for (double& v : out) v = double(Out(v));
    if (TwiceArea(out) != 0) lost_ = true;
    return;
  }
  BeginRegion(p[0], p[1]);
  for (size_t k = 2; k < p.size(); k += 2) RegionLineTo(p[k], p[k + 1]);
  EndRegion(p[0], p[1]);
}

// A flash when both ends fall on one point of the output grid, else a move
// and a draw.
void GerberWriter::Stroke(double x1, double y1, double x2, double y2) {
  const int64_t ax = Out(x1), ay = Out(y1), bx = Out(x2), by = Out(y2);
  Drawn(ax, ay, bx, by);
  curX_ = ax, curY_ = ay;
  if (ax == bx && ay == by) return PointLine("", ax, ay, '3');
  PointLine("", ax, ay, '2');
  curX_ = bx, curY_ = by;
  PointLine("", bx, by, '1');
}

// Closed through its last point: a move there, then a draw to every point
// that is not where the last one ended.
void GerberWriter::StrokePolyline(std::span<const double> p) {
  if (p.size() < 4) return;
  Move(p[p.size() - 2], p.back());
  for (size_t k = 0; k + 1 < p.size(); k += 2) {
    const int64_t ox = Out(p[k]), oy = Out(p[k + 1]);
    if (ox == curX_ && oy == curY_) continue;
    Drawn(curX_, curY_, ox, oy);
    curX_ = ox, curY_ = oy;
    PointLine("", ox, oy, '1');
  }
}

// A stroke of the selected aperture, output units, for the polygon judged.
void GerberWriter::Drawn(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
  if (!coverage_.Active() || current_ < 0 || Replaced()) return;
  const Aperture& a = o_.apertures[current_];
  coverage_.AddStroke(double(ax) * factor_, double(ay) * factor_, double(bx) * factor_, double(by) * factor_,
                      double(a.Size), a.Square);
}

// The largest aperture of the wanted shape that fits, else the smallest of
// either shape that fits; -1 when none does.
int GerberWriter::FindAperture(double size, bool square) const {
  const auto& list = bySize_[square ? 1 : 0];
  const auto fits = std::partition_point(list.begin(), list.end(), [size](const auto& p) { return p.first <= size; });
  if (fits != list.begin()) return std::prev(fits)->second;
  return smallestOfAll_ >= 0 && Size(smallestOfAll_) <= size ? smallestOfAll_ : -1;
}

int GerberWriter::SmallestAperture(bool preferSquare) const { return smallest_[preferSquare ? 1 : 0]; }

void GerberWriter::WriteRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (x1 == x2 || y1 == y2) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int64_t w = x2 - x1, h = y2 - y1;
  const int k = FindAperture(double(std::min(w, h)), true);
  if (!RegionsOnly() && k >= 0 && o_.apertures[k].Square) {
    auto strokes = [&] {
      Select(k);
      const int64_t s = Size(k), hs = s / 2;
      const int64_t across = w <= h ? w : h;
      int64_t n = 1, step = 0;
      if (s < across) n = across / s + 1, step = std::max<int64_t>(1, across / n);
      int64_t at = (w <= h ? x1 : y1) + hs;
      for (int64_t i = 1; i < n && !Full(); ++i, at += step) {
        if (w <= h) Stroke(double(at), double(y1 + hs), double(at), double(y2 - hs));
        else Stroke(double(x1 + hs), double(at), double(x2 - hs), double(at));
      }
      if (w <= h) Stroke(double(x2 - hs), double(y1 + hs), double(x2 - hs), double(y2 - hs));
      else Stroke(double(x1 + hs), double(y2 - hs), double(x2 - hs), double(y2 - hs));
    };
    // Strokes whose half size is off the file's grid move the rectangle: a
    // rectangle of its own is judged (and made a region where allowed).
    if (traced_ || coverage_.Active()) return strokes();
    const double corners[] = {double(x1), double(y1), double(x2), double(y1), double(x2), double(y2), double(x1), double(y2)};
    return WriteJudged(std::vector<double>(corners, corners + 8), strokes);
  }
  if (traced_) {
    const int j = SmallestAperture(preferSquare_);
    Select(j);
    if (Size(j) > w) Stroke(double((x1 + x2) / 2), double(y1), double((x1 + x2) / 2), double(y2));
    else Stroke(double(x1), double((y1 + y2) / 2), double(x2), double((y1 + y2) / 2));
    return;
  }
  const double corners[] = {double(x1), double(y1), double(x2), double(y1), double(x2), double(y2), double(x1), double(y2)};
  Region(corners);
}

// A rectangle in any orientation, corners in order along the outline:
// filled with rings of strokes from the outside in, the first with the
// smallest round aperture with its edge on the outline, each next one
// overlapping the one before and taking an aperture of up to twice the
// size when there is one; the last is the centre line. A region where no
// aperture fits.
void GerberWriter::WriteQuadrilateral(const double* p) {
  const double la = std::hypot(p[0] - p[2], p[1] - p[3]), lb = std::hypot(p[4] - p[2], p[5] - p[3]);
  const double W = std::min(la, lb), L = std::max(la, lb);
  if (!traced_ && (RegionsOnly() || FindAperture(std::trunc(W), false) < 0 || FindAperture(std::trunc(L), false) < 0))
    return Region(std::span<const double>(p, 8));
  const int k = SmallestAperture(false);
  if (k < 0) return;
  // The rings round the corners off by (sqrt 2 - 1) times half the aperture:
  // more than a step is a region where regions are written. Without regions
  // the rounding belongs to the strokes and only what they miss beyond it
  // is lost; with them, strokes that miss the box make it a region. A
  // polygon's (or a wire's) pieces are judged with it.
  if (traced_ || coverage_.Active()) return StrokeQuadrilateral(p, k);
  if (RegionsWritten() && (std::numbers::sqrt2 - 1) * Size(k) / 2 > factor_ + 1)
    return Region(std::span<const double>(p, 8));
  WriteJudged(std::vector<double>(p, p + 8), [&] { StrokeQuadrilateral(p, k); });
}

// Rings of strokes from the outside in, starting with aperture k.
void GerberWriter::StrokeQuadrilateral(const double* p, int k) {
  const double cx = std::trunc((p[0] + p[2] + p[4] + p[6]) / 4), cy = std::trunc((p[1] + p[3] + p[5] + p[7]) / 4);
  const double ax = p[0] - p[2], ay = p[1] - p[3], bx = p[4] - p[2], by = p[5] - p[3];
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  double W = std::min(la, lb), L = std::max(la, lb);
  const double theta = lb < la ? std::atan2(ay, ax) : std::atan2(by, bx);
  Select(k);
  double s = std::max(1, Size(k));
  if (traced_) W += s, L += s;
  const double c = std::cos(theta) / 2, n = std::sin(theta) / 2;
  double b1 = 0, b2 = 0;
  auto ring = [&] {
    const double u = W - s, v = L - s, a1 = u * n, a2 = u * c;
    b1 = v * c, b2 = v * n;
    const double corners[8] = {std::trunc(cx - b1 - a1), std::trunc(cy - b2 + a2), std::trunc(cx - b1 + a1),
                               std::trunc(cy - b2 - a2), std::trunc(cx + b1 + a1), std::trunc(cy + b2 - a2),
                               std::trunc(cx + b1 - a1), std::trunc(cy + b2 + a2)};
    StrokePolyline(corners);
  };
  auto centreLine = [&] { Stroke(std::trunc(cx - b1), std::trunc(cy - b2), std::trunc(cx + b1), std::trunc(cy + b2)); };
  ring();
  if (3 * s > W) return centreLine();
  W -= 1.5 * s, L -= s;
  ring();
  while (W > 0 && !Full()) {
    const int larger = FindAperture(2 * s, false);
    if (larger > 0 && larger != k) Select(k = larger);
    for (int twice = 0; twice < 2 && W > 0 && !Full(); ++twice) {
      W -= 1.5 * s, L -= s;
      s = std::max(1, Size(k));
      if (W <= 0) return centreLine();
      ring();
    }
  }
}

void GerberWriter::OutputRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (Replaced()) return fracture_.Stop();
  if (recording_) recorded_.recorder.OutputRectangle(x1, y1, x2, y2);
  WriteRectangle(x1, y1, x2, y2);
  RecordedPiece();
}

void GerberWriter::OutputFlash(double x, double y, double length, double width, double angle) {
  if (Replaced()) return fracture_.Stop();
  if (recording_) recorded_.recorder.OutputFlash(x, y, length, width, angle);
  const double c = std::cos(angle), s = std::sin(angle), hx = -s * width / 2, hy = c * width / 2;
  const double p[8] = {x - hx, y - hy, x + length * c - hx, y + length * s - hy,
                       x + length * c + hx, y + length * s + hy, x + hx, y + hy};
  WriteQuadrilateral(p);
  RecordedPiece();
}

bool GerberWriter::OutputTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xc, int32_t yc) {
  if (Replaced()) {
    fracture_.Stop();
    return true;
  }
  if (recording_) recorded_.recorder.OutputTriangle(x1, y1, x2, y2, xc, yc);
  WriteTriangle(x1, y1, x2, y2, xc, yc);
  RecordedPiece();
  return true;
}

void GerberWriter::RecordedPiece() {
  if (!recording_ || !regionPiece_) return;
  recording_ = false;
  recorded_.any = !recorded_.recorder.Overflowed();
}

// The triangle of a cell that a slanted edge crosses: strokes of the
// smallest aperture parallel to the hypotenuse, the first half an aperture
// inside it and each next half an aperture further towards the corner,
// while a stroke is left between the legs; a region when the aperture is
// not smaller than both legs.
void GerberWriter::WriteTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xc, int32_t yc) {
  // A: the hypotenuse's end on the vertical leg, B: the one on the horizontal leg.
  const bool firstOnVertical = x1 == xc;
  const double ax = firstOnVertical ? x1 : x2, ay = firstOnVertical ? y1 : y2;
  const double bx = firstOnVertical ? x2 : x1, by = firstOnVertical ? y2 : y1;
  const double w = std::fabs(bx - xc), v = std::fabs(ay - yc);
  const int k = SmallestAperture(false);
  const double s = k < 0 ? 0 : Size(k);
  if (k < 0 || s >= w || s >= v) {
    const double corners[] = {double(x1), double(y1), double(x2), double(y2), double(xc), double(yc)};
    return Region(corners);
  }
  Select(k);
  const double sx = dtoi(std::sqrt(1 + (w / v) * (w / v)) * s / 2), sy = dtoi(s / 2 * std::sqrt(1 + (v / w) * (v / w)));
  const double dirx = xc > bx ? 1 : -1, diry = yc > ay ? 1 : -1;
  for (double i = 1; i * sy < v && i * sx < w && !Full(); ++i)
    Stroke(ax, ay + diry * i * sy, bx + dirx * i * sx, by);
}

FileResult WriteGerber(const Layout& layout, int layer, const GerberOptions& options, std::ostream& out) {
  FileResult result;
  if (options.Decimals < 0 || options.Decimals > kGerberMaxDecimals) {
    result.Error(CFormat("A Gerber file holds 0 to %d decimals, not %d.", kGerberMaxDecimals, int(options.Decimals)));
    return result.Fail();
  }
  GerberWriter writer(options, out);
  writer.Header();
  HierarchyWalk walk(layout, layer, [&](const ObjectRecord* r, const TransformMatrix& m) { writer.Queue(r, m); });
  const bool walked = walk.Run();
  writer.WritePending(true);
  if (!walked) {
    result.Error(walk.RefusalMessage());
    return result.Fail();
  }
  if (writer.Full()) {
    result.Error(TooLargeText(options.maxBytes));
    return result.Fail();
  }
  writer.Finish();
  ReportLosses(writer, options, result);
  if (!LayerHasObjects(layout, layer)) result.Info(EmptyLayerText(layer));
  return result;
}

FileResult ExportGbrFile(const Layout& layout, const std::string& fileName, int layer, GerberOptions options) {
  options.imageName = GerberImageName(fileName);
  return WriteExportFile(fileName, [&](std::ostream& out) { return WriteGerber(layout, layer, options, out); });
}

}  // namespace lom
