// Outlines of many points filled row by row against QPainter's own fill of
// the same outline: a star, a comb whose teeth cross every row, and a
// spiral band, in a painter moved by whole pixels and reaching past the
// image's edges. Only pixels whose centres lie within half a pixel of an edge
// may differ (Qt's fixed-point rounding); a pen outlines the canvas's polygon
// as Qt's drawPolygon does, and XOR fills every pixel once.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/canvas.h"
#include "draw/span_fill.h"

namespace lom {
namespace {

std::vector<QPoint> Star(int n, double cx, double cy, double outer, double inner) {
  std::vector<QPoint> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.141592653589793 * i / n, r = i % 2 ? inner : outer;
    p.emplace_back(static_cast<int>(std::lround(cx + r * std::cos(a))), static_cast<int>(std::lround(cy + r * std::sin(a))));
  }
  return p;
}

std::vector<QPoint> Comb(int teeth, int width, int height) {
  std::vector<QPoint> p{{-5, height + 5}};
  for (int k = 0; k < teeth; ++k) {
    const int x = k * width / teeth;
    p.emplace_back(x, -5), p.emplace_back(x + width / (2 * teeth) + 1, -5), p.emplace_back(x + width / (2 * teeth) + 1, height);
    p.emplace_back(x + width / teeth, height);
  }
  p.emplace_back(width + 5, height + 5);
  return p;
}

std::vector<QPoint> Spiral(int half, double cx, double cy) {
  std::vector<QPoint> out, back;
  for (int k = 0; k < half; ++k) {
    const double t = 6 * 3.141592653589793 * k / (half - 1), r = 5 + 6 * t;
    out.emplace_back(std::lround(cx + (r + 4) * std::cos(t)), std::lround(cy + (r + 4) * std::sin(t)));
    back.emplace_back(std::lround(cx + (r - 4) * std::cos(t)), std::lround(cy + (r - 4) * std::sin(t)));
  }
  out.insert(out.end(), back.rbegin(), back.rend());
  return out;
}

QImage Filled(const std::vector<QPoint>& p, QPoint shift, bool ours) {
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.translate(shift);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  if (ours)
    EXPECT_TRUE(FillPolygonSpans(painter, p.data(), p.size()));
  else
    painter.drawPolygon(p.data(), static_cast<int>(p.size()), Qt::WindingFill);
  return image;
}

// Distance from (x, y) to the nearest edge of the outline.
double ToOutline(const std::vector<QPoint>& p, double x, double y) {
  double best = 1e300;
  for (size_t i = 0; i < p.size(); ++i) {
    const QPoint a = p[i], b = p[(i + 1) % p.size()];
    const double dx = b.x() - a.x(), dy = b.y() - a.y(), len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((x - a.x()) * dx + (y - a.y()) * dy) / len2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(a.x() + t * dx - x, a.y() + t * dy - y));
  }
  return best;
}

// The pixels that differ, each with its centre (in painter coordinates) at
// most `reach` from the outline.
int64_t DifferingNear(const QImage& a, const QImage& b, const std::vector<QPoint>& p, QPoint shift, double reach) {
  int64_t n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      ++n;
      const double d = ToOutline(p, x + 0.5 - shift.x(), y + 0.5 - shift.y());
      EXPECT_LE(d, reach) << "pixel " << x << ", " << y;
    }
  return n;
}

int64_t Differing(const QImage& a, const QImage& b) {
  int64_t n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

int64_t Black(const QImage& a) {
  int64_t n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += qGray(a.pixel(x, y)) < 128;
  return n;
}

TEST(SpanFill, MatchesQtsFillUpToItsRounding) {
  const struct {
    const char* name;
    std::vector<QPoint> points;
  } cases[] = {
      {"star of 2000 points", Star(2000, 150, 100, 140, 40)},
      {"star past the edges", Star(1200, 40, 30, 200, 90)},
      {"comb of 300 teeth", Comb(300, 290, 190)},
      {"spiral band", Spiral(600, 150, 100)},
  };
  for (const auto& c : cases) {
    for (const QPoint shift : {QPoint(0, 0), QPoint(7, -23)}) {
      SCOPED_TRACE(c.name + std::string(shift.isNull() ? "" : ", moved"));
      const QImage qt = Filled(c.points, shift, false), ours = Filled(c.points, shift, true);
      EXPECT_GT(Black(qt), 3000);
      EXPECT_LE(DifferingNear(qt, ours, c.points, shift, 0.5), Black(qt) / 50);
    }
  }
}

// Through the canvas: the pen's outline over the rows filled, and under XOR
// a second fill takes the first away.
TEST(SpanFill, CanvasOutlinesAndInvertsAsQtDoes) {
  const std::vector<QPoint> star = Star(1000, 150, 100, 90, 30);
  auto draw = [&](bool qt, Rop rop, int times) {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Canvas canvas(painter, 300, 200);
    canvas.SetRop(rop);
    canvas.SetPen(QPen(Qt::red, 0));
    canvas.SetBrush(Qt::blue);
    for (int i = 0; i < times; ++i) {
      if (qt) {
        canvas.Painter().setPen(QPen(Qt::red, 0));
        canvas.Painter().setBrush(Qt::blue);
        canvas.Painter().drawPolygon(star.data(), static_cast<int>(star.size()), Qt::WindingFill);
      } else {
        canvas.Polygon(star);
      }
    }
    return image;
  };
  const QImage qt = draw(true, Rop::Copy, 1), ours = draw(false, Rop::Copy, 1);
  EXPECT_LE(Differing(qt, ours), Black(qt) / 200 + 50);
  QImage white(300, 200, QImage::Format_RGB32);
  white.fill(Qt::white);
  EXPECT_EQ(Differing(draw(false, Rop::Xor, 2), white), 0);
  EXPECT_GT(Differing(draw(false, Rop::Xor, 1), white), 5000);
}

}  // namespace
}  // namespace lom
