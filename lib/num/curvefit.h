// Piecewise approximations of a curve, and the pieces they are made of.
//
// Every curve keeps two of them (num/curve.h): a chain of parabolas
// (FitCurve, pieces ParabolicCurve) for path steps and a chain of cubics
// (FitbtInterConnect, pieces btInterconnect) for angle steps. A fit covers
// [ts, te] without gaps: a piece over [a, b] is kept when it lies within the
// tolerance of the curve at a + (b - a)/4, else [a, b] is halved; pieces of
// width 1e-6 or less are kept as they are, and so is every piece once the
// fit holds fitPieceLimit pieces. Pieces answer the step questions in closed
// form or by a bounded root search.
//
// Fits and pieces are stored as object text ("Curve_Fit_Parabolic",
// "Curve_Fit_Bezier", "Curve_Parabolic", "Curve_Bezier"); a fit read back
// counts as built with the pieces read, and a fit without pieces is refused
// ("Error in file").
#pragma once

#include <cstdint>

#include "data/store.h"
#include "div/io_objectarray.h"
#include "num/curve.h"
#include "num/curves.h"
#include "num/functions.h"

// The root search of parabola path steps, from "mask.gridalg" in "~/bt.ini"
// (read once): 1 Brent, 2 false position, 3 Newton, anything else bisection.
// The reference may be set to choose another method for the process.
int32_t& curvePathSearchMethod();

// x(t) = ax t^2 + bx t + cx, y(t) likewise, in the global parameter t;
// evaluated for 0 <= t <= 1 only.
class ParabolicCurve : public btCurve {
 public:
  ParabolicCurve();
  // Through the source's positions at a, (a + b)/2 and b.
  ParabolicCurve(const btCurve& source, double a, double b);

  double maxDeviationAt(double t, double dt) const override;  // dt/2
  double pathStep(double t, double tEnd, double tol) const override;
  double angleStep(double t, double tEnd, double angle) const override;
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;

  char* getTypeName(char* buffer) const override;  // "Curve_Parabolic"
  int declareTags(Parse_IO_Object& tags) override;

  // maxDeviation(t, x) - tol of a piece.
  class zerofunc : public stdFunction {
   public:
    zerofunc(const ParabolicCurve& piece, double t, double tol);
    double value(double x) const override;
    // One-sided at 0: the deviation is only defined for steps x >= 0.
    double derivative(double x) const override;
    const ParabolicCurve& piece;
    double t, tol;
  };

  double ax = 0, bx = 0, cx = 0, ay = 0, by = 0, cy = 0;
};

inline constexpr uint32_t fitPieceLimit = 1u << 16;

// What both fits share: the source, the tolerance, the pieces (Piece) and
// their lookup, building, evaluation through the pieces and the stored form.
template <class Piece, class Fit>
class curveFitOf : public btCurve, public memNonMoveable, public IO_ObjectArray<Piece, Fit> {
 public:
  // Made by the class factory for reading: its own source, Eps 1e32.
  curveFitOf();
  curveFitOf(const btCurve& source, double ts, double te, double tolerance, bool buildNow);
  curveFitOf(const curveFitOf&) = delete;
  curveFitOf& operator=(const curveFitOf&) = delete;

  // The piece that holds t: the first whose end is above t, or the last.
  // Builds first; a fit without pieces raises "Curve fit without pieces".
  uint32_t pieceAt(double t) const;
  void build() const;
  uint32_t pieceCount() const { return this->items.count(); }
  const Piece& piece(uint32_t i) const { return this->items[i]; }
  const Piece& pieceFor(double t) const { return this->items[pieceAt(t)]; }

  // The piece's evaluation for 0 <= t <= 1.
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  // The curve fields, "Eps" and the piece list "Approximation".
  int declareTags(Parse_IO_Object& tags) override;
  // Refuses an empty piece list ("Error in file").
  int fieldRead(Parse_IO_Object& tags, const char* name) override;
  // A fit read counts as built with the pieces read.
  int endRead() override;

  const btCurve* source;
  double Eps;
  mutable bool built = false;
};

// The parabolic approximation.
class FitCurve : public curveFitOf<ParabolicCurve, FitCurve> {
 public:
  FitCurve() = default;
  FitCurve(const btCurve& source, double ts, double te, double tolerance, bool buildNow)
      : curveFitOf(source, ts, te, tolerance, buildNow) {}

  double maxDeviationAt(double t, double dt) const override;
  double pathStep(double t, double tEnd, double tol) const override;
  double angleStep(double t, double tEnd, double angle) const override;
  char* getTypeName(char* buffer) const override;  // "Curve_Fit_Parabolic"
};

// The cubic approximation. It answers angle steps only: its maxDeviationAt
// and pathStep raise the silent error (sampling never asks it for them).
class FitbtInterConnect : public curveFitOf<btInterconnect, FitbtInterConnect> {
 public:
  FitbtInterConnect() = default;
  FitbtInterConnect(const btCurve& source, double ts, double te, double tolerance, bool buildNow)
      : curveFitOf(source, ts, te, tolerance, buildNow) {}

  double maxDeviationAt(double t, double dt) const override;
  double pathStep(double t, double tEnd, double tol) const override;
  double angleStep(double t, double tEnd, double angle) const override;
  char* getTypeName(char* buffer) const override;  // "Curve_Fit_Bezier"
};

extern template class curveFitOf<ParabolicCurve, FitCurve>;
extern template class curveFitOf<btInterconnect, FitbtInterConnect>;

// Enters the stored curve classes ("Curve_Parabolic", "Curve_Bezier",
// "Curve_Fit_Parabolic", "Curve_Fit_Bezier") into the object factory, so that
// curve files read back; once per process, whoever calls first.
void registerCurveClasses();
