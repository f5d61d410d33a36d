// Curve shapes: a band of varying width along a curve.
//
// Anatomy of a band. Three classes meet in the most derived one:
//   - a curve class says where the band goes: the generic classes below
//     (shBendGeneric, shC_BendGeneric, shCosBendGeneric, shTaperGeneric, ...),
//     each making one btCurve of num/curves.h per boundary (makeCurve);
//   - a width class says how wide it is: wDef_Con (a constant width centred
//     on the curve) or wDef_Function (a width profile, such as wfix(2));
//   - a mask element (btMaskElement, lib/mask) makes it a part of the mask:
//     lib/mask/curveelements.h puts the three together (btMaskC_BendFunTaper
//     = shC_BendGeneric + btMaskElement + wDef_Function).
// shapeCurve (the virtual base of the first two) turns the two boundary
// curves into the outline: along the first boundary, back along the second,
// sampled by sampleShapeCurve. Generic and width classes alone are abstract:
// the most derived class builds the shape base (payload, settings,
// ownsSource = true) and names its type.
#pragma once

#include <cmath>
#include <memory>

#include "data/refptr.h"
#include "num/curves.h"
#include "num/functions.h"
#include "num/shapes2d.h"
#include "num/width.h"

// The profile of no width, shared by every curve shape without a width class.
const widthBase& shapeZeroWidth();

// Samples a curve with the settings into list (room for 512 to start, 50
// samples without settings) and answers the count. A range that runs
// downwards is walked upwards and the list reversed: the adaptive walk only
// runs upwards and would give such a range a single chord.
uint32_t sampleShapeCurve(btCurve& curve, const shapeSettings* settings, ccVarArray<double>& list);

// One side of a band at a width ratio, owning the centre line it follows.
class shapeRatioCurve : public btWratio {
 public:
  shapeRatioCurve(const widthBase& second, const widthBase& first, double ratio, btCurve* centre)
      : btWratio(second, first, ratio, centre), centre_(centre) {}

 private:
  std::unique_ptr<btCurve> centre_;
};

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
  // The left and right edges (positive and negative width); new, may be null.
  virtual btCurve* firstBoundary() const { return makeCurve(firstWidth()); }
  virtual btCurve* secondBoundary() const { return makeCurve(secondWidth()); }

  // Along the first boundary from start to end, back along the second, in
  // mask coordinates.
  shapes2d<T>* makeSource(int option) override;
  // The frame between the boundaries at t: s = 1 on the first, -1 on the
  // second, 0 in the middle; in the shape's own coordinates.
  affineTransform transformAt(double t, double s) override;
  // The centre line for ratio 0, else the side at that ratio between the
  // second (-1) and the first (+1) boundary. It refers to this shape's width
  // profiles, so the shape must outlive it; empty when the shape has no curve.
  ccRefPtr<btCurve> makeWidthCurve(double ratio) override;
  // The sampled centre line: "t x y" lines in the shape's own coordinates.
  void writePoints(txtOutput& out) override;
};

// ---------------------------------------------------------------------------
// Generic classes: which curve the band follows (Part of every combination).

// A straight taper from (0, 0) to (L, h) over [tStart, tEnd].
template <class T>
class shTaperGeneric : public virtual shapeCurve<T> {
 public:
  shTaperGeneric(double L, double h, double ts, double te) : offset(h), tStart(ts), tEnd(te), length(L) {}
  btCurve* makeCurve(const widthBase& w) const override { return new btTaper(w, length, offset, tStart, tEnd); }
  txtOutput& writeDescription(txtOutput& out) override { return out.write("Taper,"); }

  double offset, tStart, tEnd, length;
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

// The raised-cosine S-bend of length L and offset h.
template <class T>
class shCosBendGeneric : public virtual shapeCurve<T> {
 public:
  shCosBendGeneric(double L, double h, double ts, double te) : length(L), offset(h), tStart(ts), tEnd(te) {}
  btCurve* makeCurve(const widthBase& w) const override { return new btCosBend(w, length, offset, tStart, tEnd); }
  txtOutput& writeDescription(txtOutput& out) override { return out.write("CosBend,"); }

  double length, offset, tStart, tEnd;
};

// The sine S-bend of length L and offset h.
template <class T>
class shSinBendGeneric : public virtual shapeCurve<T> {
 public:
  shSinBendGeneric(double L, double h, double ts, double te) : length(L), offset(h), tStart(ts), tEnd(te) {}
  btCurve* makeCurve(const widthBase& w) const override { return new btSinBend(w, length, offset, tStart, tEnd); }
  txtOutput& writeDescription(txtOutput& out) override { return out.write("SinBend,"); }

  double length, offset, tStart, tEnd;
};

// The polynomial sum of P_i (s t)^i over [tStart, tEnd]; the points are copied.
template <class T>
class shPolynomGeneric : public virtual shapeCurve<T> {
 public:
  shPolynomGeneric(const ccGenericStore<shapePoint>& points, double s, double ts, double te)
      : coefficients(points), tStart(ts), tEnd(te), scale(s) {}
  btCurve* makeCurve(const widthBase& w) const override {
    return new btPolynom(w, coefficients, scale, tStart, tEnd);
  }
  txtOutput& writeDescription(txtOutput& out) override { return out.write("Polynom,"); }

  ccVarArray<shapePoint> coefficients;
  double tStart, tEnd, scale;
};

// The circular bend from the origin along +x that ends at (x, y): it turns
// by 2 atan2(y, x) on the radius (x^2 + y^2) / (2 |y|) (the circle through
// both points tangent to +x at the origin). An end point on the start line
// (y = 0) is no bend and raises "C-bend end point on its start line" (the
// element definitions draw a straight there); a non-finite one raises
// "C-bend end point not finite".
class shC_BendGeneric : public shBendGeneric<ccNoObject> {
 public:
  shC_BendGeneric(double x, double y, double ts, double te);
  // The radius and angle for the end point (x, y).
  static btRA fromEndPoint(double x, double y);
};

// ---------------------------------------------------------------------------
// Width classes: how wide the band is.

// The constant width W, centred on the curve: +W on the left, -W on the right.
template <class T>
class wDef_Con : public virtual shapeCurve<T> {
 public:
  explicit wDef_Con(double W) : first_(W, 1e-14), second_(-W, 1e-14) {}
  const widthBase& firstWidth() const override { return first_; }
  const widthBase& secondWidth() const override { return second_; }

 private:
  widthConstant first_;
  widthNConstant second_;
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

// ---------------------------------------------------------------------------

// A straight band of width W from (0, 0) to (L, h), its ends cut parallel to
// the y axis; drawn from its four corners (the settings' count becomes 2).
// The taper is a virtual base: a class derived from the rectangle builds it
// with the same numbers.
template <class T>
class shRect : public wDef_Con<T>, public virtual shTaperGeneric<T> {
 public:
  shRect(double W, double L, double h, double ts, double te, const T& payload, const shapeSettings& settings)
      : shapes2d<T>(payload, settings, true), shTaperGeneric<T>(L, h, ts, te), wDef_Con<T>(W) {
    this->settings.setCount(2);
  }
  const char* typeName() const override { return "Rectangle"; }
  // "Rectangle L(<L>) wfix(<W>)".
  txtOutput& writeDescription(txtOutput& out) override {
    out.printf("Rectangle L(%lg) ", this->length);
    return this->firstWidth().writeText(out);
  }
  double area() override { return this->firstWidth().value(0) * this->length; }
};

// ---------------------------------------------------------------------------

template <class T>
shapes2d<T>* shapeCurve<T>::makeSource(int) {
  std::unique_ptr<btCurve> first(firstBoundary()), second(secondBoundary());
  ccVarArray<double> t1(64), t2(64);
  uint32_t n1 = first ? sampleShapeCurve(*first, &this->settings, t1) : 0;
  uint32_t n2 = second ? sampleShapeCurve(*second, &this->settings, t2) : 0;
  // Evaluating a boundary may raise: the outline is held until it is whole.
  auto outline = std::make_unique<shapeFixPolygon<T>>(n1 + n2, this->placement, this->payload, this->settings);
  shapePoint p;
  for (uint32_t i = 0; i < n1; ++i) {
    first->evaluate(t1[i], &p, nullptr, nullptr, nullptr);
    outline->appendPlacedDistinct(p);
  }
  // Where the boundaries meet (an end of no width) the point is written once.
  for (uint32_t i = n2; i-- > 0;) {
    second->evaluate(t2[i], &p, nullptr, nullptr, nullptr);
    outline->appendPlacedDistinct(p);
  }
  outline->dropClosingRepeats();
  // The points are in mask coordinates already: the outline is not placed again.
  outline->applyTransform(affineTransform());
  return outline.release();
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

template <class T>
ccRefPtr<btCurve> shapeCurve<T>::makeWidthCurve(double ratio) {
  btCurve* centre = makeCurve(shapeZeroWidth());
  if (!centre || std::fabs(ratio) < 1e-300) return ccRefPtr<btCurve>(centre);
  return ccRefPtr<btCurve>(new shapeRatioCurve(secondWidth(), firstWidth(), ratio, centre));
}

template <class T>
void shapeCurve<T>::writePoints(txtOutput& out) {
  const widthNone none;
  std::unique_ptr<btCurve> centre(makeCurve(none));
  if (!centre) return;
  ccVarArray<double> list(512);
  const uint32_t n = sampleShapeCurve(*centre, &this->settings, list);
  shapePoint p;
  for (uint32_t i = 0; i < n; ++i) {
    centre->evaluate(list[i], &p, nullptr, nullptr, nullptr);
    out.printf("%10.8lg\t%14.6lf\t%14.6lf\n", list[i], p.x, p.y);
  }
}
