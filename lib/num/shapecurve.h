// Curve shapes: a band of varying width along a curve. The band is made of a
// curve that says where it goes (the generic classes, such as
// shBendGeneric) and a width class that says how wide it is (wDef_Function);
// shapeCurve turns the two boundary curves into the outline.
#pragma once

#include <cmath>
#include <memory>

#include "num/curves.h"
#include "num/functions.h"
#include "num/shapes2d.h"
#include "num/width.h"

// The profile of no width, shared by every curve shape without a width class.
const widthBase& shapeZeroWidth();

template <class T>
class shapeCurve : public virtual shapes2d<T> {
 public:
  // A new curve (the caller owns it) whose edge is a boundary of the band
  // for the width profile w; none in the base.
  virtual btCurve* makeCurve(const widthBase& w) const {
    (void)w;
    return nullptr;
  }
  virtual const widthBase& firstWidth() const { return shapeZeroWidth(); }
  virtual const widthBase& secondWidth() const { return shapeZeroWidth(); }
  btCurve* firstBoundary() const { return makeCurve(firstWidth()); }
  btCurve* secondBoundary() const { return makeCurve(secondWidth()); }

  // Along the first boundary from start to end, back along the second, in
  // mask coordinates.
  shapes2d<T>* makeSource(int option) override;
  // The frame between the boundaries at t: s = 1 on the first, -1 on the
  // second, 0 in the middle; in the shape's own coordinates.
  affineTransform transformAt(double t, double s) override;
};

// The width of a numeric function f: f on the left of the curve, -f on the right.
template <class T>
class wDef_Function : public virtual shapeCurve<T> {
 public:
  explicit wDef_Function(const refStdFunction& f) : first_(f, 1e-14), second_(first_, 1e-14) {}
  const widthBase& firstWidth() const override { return first_; }
  const widthBase& secondWidth() const override { return second_; }

 private:
  widthFunction first_;
  widthNegative second_;
};

// A circular bend of radius R through the angle A, over [tStart, tEnd].
template <class T>
class shBendGeneric : public virtual shapeCurve<T> {
 public:
  shBendGeneric(double R, double A, double ts, double te) : radius(R), angle(A), tStart(ts), tEnd(te) {}
  btCurve* makeCurve(const widthBase& w) const override { return new btBend(w, radius, angle, tStart, tEnd); }
  txtOutput& writeDescription(txtOutput& out) override { return out.write("Bend,"); }

  double radius, angle, tStart, tEnd;
};

// The circular bend from the origin along +x that ends at (x, y).
class shC_BendGeneric : public shBendGeneric<ccNoObject> {
 public:
  shC_BendGeneric(double x, double y, double ts, double te)
      : shBendGeneric<ccNoObject>(x / std::fabs(std::sin(2 * std::atan2(y, x))), 2 * std::atan2(y, x), ts, te) {}
};

// ---------------------------------------------------------------------------

template <class T>
shapes2d<T>* shapeCurve<T>::makeSource(int) {
  std::unique_ptr<btCurve> first(firstBoundary()), second(secondBoundary());
  ccVarArray<double> t1(512), t2(512);
  uint32_t n1 = first ? first->sample(&this->settings, t1, 50) : 0;
  uint32_t n2 = second ? second->sample(&this->settings, t2, 50) : 0;
  auto* outline = new shapeFixPolygon<T>(n1 + n2, this->placement, this->payload, this->settings);
  shapePoint p;
  for (uint32_t i = 0; i < n1; ++i) {
    first->evaluate(t1[i], &p, nullptr, nullptr, nullptr);
    outline->appendPlaced(p);
  }
  for (uint32_t i = n2; i-- > 0;) {
    second->evaluate(t2[i], &p, nullptr, nullptr, nullptr);
    outline->appendPlaced(p);
  }
  outline->applyTransform(affineTransform());
  return outline;
}

template <class T>
affineTransform shapeCurve<T>::transformAt(double t, double s) {
  const double c = (s + 1) / 2;
  std::unique_ptr<btCurve> first(firstBoundary()), second(secondBoundary());
  shapePoint p1, d1, p2, d2;
  if (first) first->evaluate(t, &p1, &d1, nullptr, nullptr);
  if (second) second->evaluate(t, &p2, &d2, nullptr, nullptr);
  return afTranslateDirection((1 - c) * p2.x + c * p1.x, (1 - c) * p2.y + c * p1.y, (1 - c) * d2.x + c * d1.x,
                              (1 - c) * d2.y + c * d1.y);
}
