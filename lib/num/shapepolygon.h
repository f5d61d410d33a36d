// Polygons: the shape given by its points, and the outline every other shape
// builds as its source. The points are in the shape's own coordinates, the
// outline closes from the last point to the first, and the capacity is fixed
// when the polygon is made ("Array full" past it). A polygon owns the placed
// copy it makes as its outline; an unplaced fixed polygon is its own outline.
//
// Included by num/shapes2d.h; include that one.
#pragma once

#include <cmath>

#include "data/curveslots.h"
#include "data/stderror.h"

template <class T, class A = ccFixArray<shapePoint>>
class shapePolygon : public virtual shapes2d<T>, public A {
 public:
  explicit shapePolygon(uint32_t capacity) : A(capacity) {}

  // True for the fixed polygon, which may serve as its own outline.
  virtual bool isFixed() const = 0;

  // Crossing test along a ray downwards from the point, exact comparisons;
  // a vertex straight below counts once per neighbour strictly to the right.
  int classifyPoint(double lx, double ly, double gx, double gy, bool useLocal) override;
  // Box of the points, mapped through the placement when transformed (and
  // then 0: nothing left to map). Untransformed, 1 for fewer than two points
  // (the caller maps the box), else 0.
  int getExtent(double& x0, double& y0, double& x1, double& y1, bool transformed) override;
  shapes2d<T>* makeSource(int option) override;
  txtOutput& writeDescription(txtOutput& out) override {
    out.write("(");
    const char* separator = "";
    for (const shapePoint& p : *this) {
      out.printf("%s%lg,%lg", separator, p.x, p.y);
      separator = ",";
    }
    return out.write(")");
  }
  // The points as they are; a placed polygon draws its outline in mask
  // coordinates.
  void draw(drawOutput& out) override {
    if (isPlaced()) return shapes2d<T>::draw(out);
    out.polygonOf(*this, true);
  }
  void drawInView(viewDC& view) override {
    if (isPlaced()) return shapes2d<T>::drawInView(view);
    view.drawPolygon(*this);
  }
  bool isPlaced() const { return !this->placement.isIdentity() || !this->baseTransform.isIdentity(); }
  bool writeToMask(maskExport_Interface& writer) override {
    return writer.addTransformedPolygon(*this, this->placement);
  }
  double area() override { return std::fabs(signedArea()); }
  // Counter-clockwise outlines are positive.
  double signedArea() const;
  // The mean of the points in mask coordinates ("Out of bound" without points).
  shapePoint getCenter() override;
  affineTransform transformAt(double, double) override { return affineTransform(); }
  // Its stored points cut to the window, or (useSource) its outline's.
  shapeFixPolygon<T>* clipToWindow(double left, double top, double right, double bottom, bool useSource) override;
  void writePoints(txtOutput& out) override {
    for (const shapePoint& p : *this) out.printf("%14.6lf\t%14.6lf\n", p.x, p.y);
  }
  // Maps the point through the placement and appends it.
  void appendPlaced(const shapePoint& p) { this->append(this->placement.map(p)); }
  // The same, unless the mapped point lies within 1e-10 (in x and in y) of
  // the last one: where the sides of a band meet, an outline repeats no point.
  void appendPlacedDistinct(const shapePoint& p) {
    const shapePoint q = this->placement.map(p);
    if (this->count() == 0 || !samePoint(this->get(this->count() - 1), q)) this->append(q);
  }
  // Drops the last points while they repeat the first (within 1e-10).
  void dropClosingRepeats() {
    while (this->count() > 1 && samePoint(this->get(this->count() - 1), this->get(0))) this->dropLast();
  }
  static bool samePoint(const shapePoint& a, const shapePoint& b) {
    return std::fabs(a.x - b.x) <= 1e-10 && std::fabs(a.y - b.y) <= 1e-10;
  }
};

template <class T>
class shapeFixPolygon : public shapePolygon<T> {
 public:
  shapeFixPolygon(uint32_t capacity, const T& payload, const shapeSettings& settings)
      : shapes2d<T>(payload, settings, true), shapePolygon<T>(capacity) {}
  shapeFixPolygon(uint32_t capacity, const affineTransform& placement, const T& payload, const shapeSettings& settings)
      : shapes2d<T>(placement, payload, settings, true), shapePolygon<T>(capacity) {}
  // The points of a script value (every element read as a point) through
  // the converter the script runner installs; "Auto-config failure" without
  // one, "Array full" past the capacity.
  shapeFixPolygon(uint32_t capacity, const exprValue& value, const affineTransform& placement, const T& payload,
                  const shapeSettings& settings)
      : shapes2d<T>(placement, payload, settings, true), shapePolygon<T>(capacity) {
    exprCurveFromArray convert = exprCurveArraySlot();
    if (!convert) TR2L_RAISE("Auto-config failure");
    struct Appender : exprCurvePoints {
      explicit Appender(shapeFixPolygon& into) : polygon(into) {}
      void appendPoint(double x, double y) override { polygon.append({x, y}); }
      shapeFixPolygon& polygon;
    } appender(*this);
    convert(value, appender);
  }
  // A copy of another polygon's points, payload, settings and placement.
  explicit shapeFixPolygon(const shapePolygon<T>& other)
      : shapes2d<T>(other.placement, other.payload, other.settings, true), shapePolygon<T>(other.count()) {
    for (const shapePoint& p : other) this->append(p);
  }

  bool isFixed() const override { return true; }
  const char* typeName() const override { return "Fixed size polygon"; }
  txtOutput& writeDescription(txtOutput& out) override {
    out.write("shFixPolygon");
    return shapePolygon<T>::writeDescription(out);
  }

 protected:
  // For classes that build the shape base themselves: the most derived class
  // constructs a virtual base, so the values given here are not used.
  explicit shapeFixPolygon(uint32_t capacity) : shapes2d<T>(T{}, shapeSettings(), true), shapePolygon<T>(capacity) {}
};

// ---------------------------------------------------------------------------

template <class T, class A>
int shapePolygon<T, A>::classifyPoint(double lx, double ly, double gx, double gy, bool useLocal) {
  const double X = useLocal ? lx : gx, Y = useLocal ? ly : gy;
  const uint32_t n = this->count();
  if (n == 0) return 0;
  bool inside = false;
  for (uint32_t i = 0; i < n; ++i) {
    const shapePoint& P = (*this)[i];
    const shapePoint& Q = (*this)[(i + 1) % n];
    if (P.x == X && Q.x == X && Y >= std::fmin(P.y, Q.y) && Y <= std::fmax(P.y, Q.y)) return 2;
    if ((P.x < X && X < Q.x) || (Q.x < X && X < P.x)) {
      double t = (X - Q.x) / (P.x - Q.x);
      double yc = t * P.y + (1 - t) * Q.y;
      if (Y == yc) return 2;
      if (yc < Y) inside = !inside;
    }
    if (P.x == X && P.y <= Y) {
      if (P.y == Y) return 2;
      if (Q.x != X && Q.x > X) inside = !inside;
      const shapePoint& R = (*this)[i == 0 ? n - 1 : i - 1];
      if (R.x > X) inside = !inside;
    }
  }
  return inside ? 1 : 0;
}

template <class T, class A>
int shapePolygon<T, A>::getExtent(double& x0, double& y0, double& x1, double& y1, bool transformed) {
  const uint32_t n = this->count();
  if (n == 0) {
    x0 = y0 = x1 = y1 = 0.0;
    if (!transformed) return 1;
    shapePoint origin = this->placement.map(shapePoint{0.0, 0.0});
    x0 = x1 = origin.x, y0 = y1 = origin.y;
    return 0;
  }
  shapePoint first = transformed ? this->placement.map((*this)[0]) : (*this)[0];
  x0 = x1 = first.x, y0 = y1 = first.y;
  if (n == 1) return transformed ? 0 : 1;
  for (uint32_t i = 1; i < n; ++i) {
    shapePoint p = transformed ? this->placement.map((*this)[i]) : (*this)[i];
    x0 = std::fmin(x0, p.x), x1 = std::fmax(x1, p.x);
    y0 = std::fmin(y0, p.y), y1 = std::fmax(y1, p.y);
  }
  return 0;
}

template <class T, class A>
shapes2d<T>* shapePolygon<T, A>::makeSource(int) {
  if (this->placement.isIdentity() && this->baseTransform.isIdentity()) {
    if (isFixed()) return this;
    return new shapeFixPolygon<T>(*this);
  }
  auto* placed = new shapeFixPolygon<T>(this->count(), this->placement, this->payload, this->settings);
  for (const shapePoint& p : *this) placed->appendPlaced(p);
  placed->applyTransform(affineTransform());
  return placed;
}

template <class T, class A>
double shapePolygon<T, A>::signedArea() const {
  const uint32_t n = this->count();
  if (n < 2) return 0.0;
  auto cross = [this](uint32_t i, uint32_t j) { return (*this)[i].x * (*this)[j].y - (*this)[i].y * (*this)[j].x; };
  double sum = cross(n - 1, 0);
  for (uint32_t i = 0; i + 1 < n; ++i) sum += cross(i, i + 1);
  return sum / 2;
}

template <class T, class A>
shapePoint shapePolygon<T, A>::getCenter() {
  const uint32_t n = this->count();
  shapePoint sum = this->placement.map((*this)[0]);
  for (uint32_t i = 1; i < n; ++i) {
    shapePoint p = this->placement.map((*this)[i]);
    sum.x += p.x, sum.y += p.y;
  }
  return {sum.x / n, sum.y / n};
}

template <class T, class A>
shapeFixPolygon<T>* shapePolygon<T, A>::clipToWindow(double left, double top, double right, double bottom,
                                                     bool useSource) {
  if (!useSource) return this->clippedPolygon(this, left, top, right, bottom);
  shapes2d<T>* outline = makeSource(0);
  auto* points = dynamic_cast<ccGenericStore<shapePoint>*>(outline);
  shapeFixPolygon<T>* clipped = this->clippedPolygon(points, left, top, right, bottom);
  if (outline != this) delete outline;
  return clipped;
}
