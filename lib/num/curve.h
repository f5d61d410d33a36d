// Plane curves c(t) over a parameter range [ts, te].
//
// A curve answers one question itself, its position and first three
// derivatives at t (evaluate; every output optional, null = not wanted).
// Everything else is built on that answer here: the deviation of an arc from
// its chord, the radius of curvature, the speed, the arc length, and adaptive
// parameter steps for a path tolerance and a turning angle. The steps come
// from two cached piecewise approximations of the curve (num/curvefit.h),
// rebuilt when a step asks for another tolerance.
//
// btNoIO_Curve is the base of curves that are never stored; btWCurve is a
// curve with a width profile: evaluateCentre gives its centre line, evaluate
// the edge half the width beside it (on the left of travel for a positive
// width). Evaluation and the step queries are const; the caches are mutable,
// so one curve must not be sampled from two threads at once.
#pragma once

#include <cstdint>

#include "data/fieldvalues.h"
#include "data/store.h"
#include "div/io_object.h"
#include "num/functions.h"
#include "num/shapesettings.h"

class FitCurve;
class FitbtInterConnect;
class widthBase;

class btCurve : public virtual IO_Object {
 public:
  btCurve(double ts, double te, double eps);
  // A copy shares nothing: its caches start empty.
  btCurve(const btCurve& other);
  btCurve& operator=(const btCurve& other);
  ~btCurve() override;

  // The largest distance between the arc [t, t + dt] and its chord.
  virtual double maxDeviation(double t, double dt) const;
  // The offset in [0, dt] where that distance peaks (tangent parallel to
  // the chord), found by bisection over at least 1e-6.
  virtual double maxDeviationAt(double t, double dt) const;
  // A parameter step from t over which the arc stays within tol of its chord
  // (from the cached parabolic fit for tol).
  virtual double pathStep(double t, double tEnd, double tol) const;
  // A parameter step from t over which the tangent turns by about angle
  // (from the cached cubic fit).
  virtual double angleStep(double t, double tEnd, double angle) const;
  virtual void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const = 0;
  // |c'|^3 / (c' x c''): signed, infinite on a straight piece.
  virtual double curvatureRadius(double t) const;
  // The arc length from parameter 0 to t (Clenshaw-Curtis over the speed,
  // budget 1e-15). A quadrature that misses its budget warns and answers
  // the sum it reached.
  virtual double length(double t) const;
  virtual double speed(double t) const;

  // Distance of c(t + d) from the line through c(t) and c(t + dt); 0 when d
  // or dt is within 1e-14 of an end. d outside [0, dt] raises
  // "Invalid range for 'd'".
  double chordDistance(double t, double dt, double d) const;
  // The angle between the tangents at t and t + dt, in [0, pi].
  double turnAngle(double t, double dt) const;
  // The cached approximations for a tolerance (rebuilt when it differs from
  // the cached one by more than 1e-12). They belong to the curve.
  FitCurve& parabolicFit(double tol) const;
  FitbtInterConnect& bezierFit(double tol) const;
  // Fills list with parameters and answers their count. settings null or
  // with flags 0: `count` (the settings' count when given) evenly spaced
  // parameters from ts to te (one count gives ts alone); otherwise, and for
  // a count of 0, the adaptive walk from ts to te by the steps the flags
  // choose. A walk that would take more than sampleLimit parameters gives
  // sampleLimit evenly spaced ones instead and counts in cappedSamplings.
  uint32_t sample(const shapeSettings* settings, ccVarArray<double>& list, int32_t count) const;
  static constexpr uint32_t sampleLimit = 1u << 18;
  // How many samplings of this thread were held to sampleLimit (callers
  // compare it before and after to warn about the curve they drew).
  static uint32_t& cappedSamplings();
  // Writes the cached approximations for tol to a file: kind 1 the
  // parabolic, 2 the cubic, 3 both one after the other. True when the file
  // was written; false for any other kind. Write failures raise.
  bool saveFits(const char* fileName, int kind, double tol) const;

  // Curves that are not stored answer "Curve_None" and have no fields.
  char* getTypeName(char* buffer) const override;
  int declareTags(Parse_IO_Object& tags) override;

  double err_f, err_f2, err_f3;  // eps, its square and its cube root
  double ts, te;
  mutable double parabolicTol = 0.0001;
  mutable double bezierTol = 0.0017453292519943296;

 protected:
  // d1(t + x) x chord: zero where the tangent at t + x is parallel to the
  // chord; its tolerance is the step dt.
  class find_maxd : public stdFunction {
   public:
    find_maxd(const btCurve& curve, double t, const shapePoint& chord, double dt);
    double value(double x) const override;
    const btCurve& curve;
    double t;
    shapePoint chord;
  };

  // The fields every stored curve writes first: "err_f", "err_f2", "err_f3", "ts", "te".
  void declareCurveTags(Parse_IO_Object& tags);

 private:
  void dropFits() const;
  double walkStep(const shapeSettings& settings, double s) const;
  double checkedPathStep(double s, double tol) const;

  mutable FitCurve* parabolicCache_ = nullptr;
  mutable FitbtInterConnect* bezierCache_ = nullptr;
};

// A curve that is never stored.
class btNoIO_Curve : public btCurve {
 public:
  btNoIO_Curve(double ts, double te, double eps) : btCurve(ts, te, eps) {}
  // Numerical derivatives of the position over [ts, te]; outputs optional.
  void derivatives(double t, shapePoint* d1, shapePoint* d2, shapePoint* d3) const;
};

// A curve with a width profile (not owned). evaluate gives the edge at half
// the width on the left of travel (a negative width: on the right); widths
// below 0.001 count as 0.001 of their sign, an exact 0 stays 0.
class btWCurve : public btNoIO_Curve {
 public:
  // eps is the profile's relative step at 1 (its cube-root tolerance).
  btWCurve(const widthBase& width, double ts, double te);
  virtual void evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const = 0;
  // The edge; nothing is written outside [0, 1].
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  // Numerical derivatives of the centre line over [ts, te].
  void centreDerivatives(double t, shapePoint* d1, shapePoint* d2, shapePoint* d3) const;

  const widthBase* width;
};
