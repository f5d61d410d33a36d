// Wires: a centre line of points with a width profile over the relative path
// position 0..1 (the wire is itself its width profile) and optional end
// directions ((0, 0): the direction of the end segment). The outline, the
// wire's source, is the right side from start to end followed by the left
// side from end to start, mitred at bends (pathCorner places the two sides at
// every centre point); where that fails, the union of the segments' bands
// and outer mitres, holes kept.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "num/outlineunion.h"
#include "num/planegeometry.h"
#include "num/shapes2d.h"
#include "num/width.h"
#include "num/wirepieces.h"

template <class T>
class shapeWire : public virtual shapes2d<T>, public widthFunction, public virtual ccGenericStore<shapePoint> {
 public:
  shapeWire(const refStdFunction& width, const shapePoint& start, const shapePoint& end)
      : widthFunction(width, 1e-14), startDirection(start), endDirection(end) {}

  // The box of the outline, in mask coordinates (0), so that mitred corners
  // and widths beyond the end widths lie inside it. A wire of one point: its
  // point widened by half the larger end width, in the wire's own
  // coordinates (1: the caller maps it). "Boundary fail" without points.
  int getExtent(double& x0, double& y0, double& x1, double& y1, bool) override;
  shapes2d<T>* makeSource(int option) override;
  // "(" the points " :: " the two directions " : " the width profile ")".
  txtOutput& writeDescription(txtOutput& out) override;
  affineTransform transformAt(double, double) override { return affineTransform(); }
  // The centre line into a picture; on a view as its centre line or, when
  // wide enough, its outline.
  void draw(drawOutput& out) override { out.polylineOf(*this); }
  void drawInView(viewDC& view) override {
    std::unique_ptr<shapes2d<T>> outline(makeSource(0));
    if (auto* points = dynamic_cast<ccGenericStore<shapePoint>*>(outline.get())) view.drawWire(*this, *this, *points);
  }

  shapePoint startDirection;
  shapePoint endDirection;
};

template <class T>
class shapeFixWire : public shapeWire<T>, public ccFixArray<shapePoint> {
 public:
  shapeFixWire(uint32_t capacity, const refStdFunction& width, const T& payload, const shapeSettings& settings,
               const shapePoint& start, const shapePoint& end)
      : shapes2d<T>(payload, settings, true), shapeWire<T>(width, start, end), ccFixArray<shapePoint>(capacity) {}

  const char* typeName() const override { return "Fixed size Wire"; }
  txtOutput& writeDescription(txtOutput& out) override {
    out.write("shFixWire");
    return shapeWire<T>::writeDescription(out);
  }

 protected:
  // For classes that build the shape base themselves (the most derived class
  // constructs a virtual base; the values given here are not used).
  shapeFixWire(uint32_t capacity, const refStdFunction& width, const shapePoint& start, const shapePoint& end)
      : shapes2d<T>(T{}, shapeSettings(), true), shapeWire<T>(width, start, end), ccFixArray<shapePoint>(capacity) {}
};

// ---------------------------------------------------------------------------

template <class T>
int shapeWire<T>::getExtent(double& x0, double& y0, double& x1, double& y1, bool) {
  const uint32_t n = this->count();
  if (n == 0) TR2L_RAISE_FORMAT("Boundary fail 0<=%u<%u", 0u, 0u);
  if (n >= 2) return shapes2d<T>::getExtent(x0, y0, x1, y1, true);
  const double m = std::fmax(this->value(0), this->value(1)) / 2;
  x0 = x1 = this->get(0).x, y0 = y1 = this->get(0).y;
  for (uint32_t i = 1; i < n; ++i) {
    const shapePoint& p = this->get(i);
    x0 = std::fmin(x0, p.x), x1 = std::fmax(x1, p.x);
    y0 = std::fmin(y0, p.y), y1 = std::fmax(y1, p.y);
  }
  x0 -= m, y0 -= m, x1 += m, y1 += m;
  return 1;
}

template <class T>
shapes2d<T>* shapeWire<T>::makeSource(int) {
  const uint32_t n = this->count();
  if (n < 2) {
    auto* outline = new shapeFixPolygon<T>(2 * n, this->placement, this->payload, this->settings);
    outline->applyTransform(affineTransform());
    return outline;
  }
  std::vector<shapePoint> centre(n), right, left;
  std::vector<double> widths;
  for (uint32_t i = 0; i < n; ++i) centre[i] = this->get(i);
  double total = 0;
  for (uint32_t i = 0; i + 1 < n; ++i) total += vectorLength(wireStep(centre, i));
  shapePoint a{kPathCornerUnset, kPathCornerUnset}, b{kPathCornerUnset, kPathCornerUnset};
  auto take = [&](uint32_t i, shapePoint d, double width) {
    pathCorner(centre[i], d, width, a, b);
    right.push_back(a);
    left.push_back(b);
    widths.push_back(width);
  };
  bool startGiven = startDirection.x != 0 || startDirection.y != 0;
  take(0, startGiven ? startDirection : wireStep(centre, 0), this->value(0));
  double s = 0;
  for (uint32_t i = 1; i + 1 < n; ++i) {
    s += vectorLength(wireStep(centre, i - 1));
    take(i, wireStep(centre, i), this->value(s / total));
  }
  bool endGiven = endDirection.x != 0 || endDirection.y != 0;
  take(n - 1, endGiven ? endDirection : wireStep(centre, n - 2), this->value(1));
  std::vector<shapePoint> points;
  // Where the mitred outline fails (a segment too short for the joins at its
  // ends, a wire crossing itself or closing into a ring) the outline is the
  // union of the segments' bands and the mitres of their outer corners,
  // holes joined by cuts.
  if (wireNeedsUnion(centre, widths, right, left)) points = outlineOfUnion(wirePieces(centre, widths, right, left));
  if (points.empty()) {
    points = right;
    points.insert(points.end(), left.rbegin(), left.rend());
  }
  auto* outline = new shapeFixPolygon<T>(static_cast<uint32_t>(points.size()), this->placement, this->payload,
                                         this->settings);
  for (const shapePoint& p : points) outline->appendPlaced(p);
  outline->applyTransform(affineTransform());
  return outline;
}

template <class T>
txtOutput& shapeWire<T>::writeDescription(txtOutput& out) {
  out.write("(");
  const char* separator = "";
  for (uint32_t i = 0; i < this->count(); ++i) {
    out.printf("%s%lg,%lg", separator, this->get(i).x, this->get(i).y);
    separator = ",";
  }
  out.printf(" :: %lg,%lg %lg,%lg : ", startDirection.x, startDirection.y, endDirection.x, endDirection.y);
  this->writeText(out);
  return out.write(")");
}
