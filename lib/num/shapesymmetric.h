// Shapes symmetric about the x axis: bounded by one curve over [tMin, tMax]
// (the upper boundary) and its mirror image. The shape is itself that curve;
// the ellipse is the one such shape with a curve of its own.
#pragma once

#include <cmath>
#include <memory>
#include <numbers>

#include "data/refptr.h"
#include "num/curve.h"
#include "num/shapecurve.h"
#include "num/shapes2d.h"

// A shape over the parameter range [tMin, tMax].
template <class T>
class shapeFunction : public virtual shapes2d<T> {
 public:
  shapeFunction(double t0, double t1) : tMin(t0), tMax(t1) {}
  txtOutput& writeDescription(txtOutput& out) override { return out.printf("rangeT(%lg,%lg)", tMin, tMax); }

  double tMin, tMax;
};

template <class T>
class shapeSymmetric : public virtual shapeFunction<T>, public btNoIO_Curve {
 public:
  // Another curve (not owned) with the y component of every output times k.
  class lcl_crv : public btNoIO_Curve {
   public:
    lcl_crv(const btCurve& curve, double factor, double t0, double t1)
        : btNoIO_Curve(t0, t1, 1e-14), curve(&curve), k(factor) {}
    void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override {
      curve->evaluate(t, pos, d1, d2, d3);
      for (shapePoint* p : {pos, d1, d2, d3})
        if (p) p->y *= k;
    }
    const btCurve* curve;
    double k;
  };

  shapeSymmetric(double t0, double t1) : shapeFunction<T>(t0, t1), btNoIO_Curve(t0, t1, 1e-14) {}

  // The shape's name in buffers; as a curve it stays one that is not stored.
  using shapes2d<T>::getTypeName;

  // The upper boundary from tMin to tMax, then its mirror image back.
  shapes2d<T>* makeSource(int option) override;
  // The point (x(t), s y(t)): s = 1 on the curve, -1 on its mirror image.
  affineTransform transformAt(double t, double s) override {
    shapePoint p;
    evaluate(t, &p, nullptr, nullptr, nullptr);
    return afTranslation(p.x, s * p.y);
  }
  // The curve with its y scaled by the ratio; it refers to this shape.
  ccRefPtr<btCurve> makeWidthCurve(double ratio) override {
    return ccRefPtr<btCurve>(new lcl_crv(*this, ratio, this->tMin, this->tMax));
  }
};

// The ellipse of semi-axes a (x) and b (y) centred on the origin; the
// parameter runs from (-a, 0) over (0, b) at 0.5 to (a, 0).
template <class T>
class shapeEllipse : public virtual shapeSymmetric<T> {
 public:
  shapeEllipse(double semiX, double semiY, double t0, double t1, const T& payload, const shapeSettings& settings)
      : shapes2d<T>(payload, settings, true), shapeFunction<T>(t0, t1), shapeSymmetric<T>(t0, t1), a(semiX),
        b(semiY) {}

  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  const char* typeName() const override { return "Ellipse"; }
  txtOutput& writeDescription(txtOutput& out) override {
    out.write("btEllipse");
    return shapeFunction<T>::writeDescription(out);
  }
  // The extremes: x of the two ends, y of the top and its mirror.
  bool getCoordinates(ccVarArray<double>& xs, ccVarArray<double>& ys) override;

  double a, b;
};

// ---------------------------------------------------------------------------

template <class T>
shapes2d<T>* shapeSymmetric<T>::makeSource(int) {
  ccVarArray<double> list(512);
  const uint32_t n = sampleShapeCurve(*this, &this->settings, list);
  auto* outline = new shapeFixPolygon<T>(2 * n, this->placement, this->payload, this->settings);
  ccVarArray<shapePoint> upper(n);
  shapePoint p;
  for (uint32_t i = 0; i < n; ++i) {
    evaluate(list[i], &p, nullptr, nullptr, nullptr);
    upper.append(p);
    outline->appendPlacedDistinct(p);
  }
  // An end on the axis is its own mirror image: written once, so the outline
  // repeats no point (the mask writers' cuts rely on it).
  for (uint32_t i = n; i-- > 0;) outline->appendPlacedDistinct({upper[i].x, -upper[i].y});
  outline->dropClosingRepeats();
  // The points are in mask coordinates already: the outline is not placed again.
  outline->applyTransform(affineTransform());
  return outline;
}

template <class T>
void shapeEllipse<T>::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  constexpr double pi = std::numbers::pi, pi2 = pi * pi, pi3 = pi2 * pi;
  const double phi = (1 - t) * pi, c = std::cos(phi), s = std::sin(phi);
  if (pos) *pos = {a * c, b * s};
  if (d1) *d1 = {pi * a * s, -pi * b * c};
  if (d2) *d2 = {-pi2 * a * c, -pi2 * b * s};
  if (d3) *d3 = {-pi3 * a * s, pi3 * b * c};
}

template <class T>
bool shapeEllipse<T>::getCoordinates(ccVarArray<double>& xs, ccVarArray<double>& ys) {
  shapePoint start, end, top;
  evaluate(0, &start, nullptr, nullptr, nullptr);
  evaluate(1, &end, nullptr, nullptr, nullptr);
  evaluate(0.5, &top, nullptr, nullptr, nullptr);
  xs.append(start.x);
  xs.append(end.x);
  ys.append(-top.y);
  ys.append(top.y);
  return true;
}
