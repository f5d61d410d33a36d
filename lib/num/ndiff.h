// Numerical derivatives of a function of one variable by fixed
// finite-difference stencils.
//
// Three stencils of order 1, three of order 2 and four of order 3 (5, 6 and 7
// points). Inside the range the central stencil serves; near an end of
// [lo, hi] a one-sided stencil of the same order takes over, mirrored at the
// upper end. The step is a fixed fraction of |x| (at least of 0.1), rounded so
// that x + h is exact; it is never 0.
#pragma once

#include <functional>

#include "data/fieldvalues.h"
#include "num/functions.h"

// Writes the requested derivatives of f at x (any output may be null). A
// position outside [lo, hi] warns "Requested position was outside definition
// range" and leaves the outputs unchanged; a NaN position gives NaN.
void numericDerivative(const stdFunction& f, double x, double lo, double hi, double* d1, double* d2,
                       double* d3);

// A point-valued function of one variable: a curve's position, a width
// curve's centre line, the complex value of an expression function.
using ndiffPointSample = std::function<shapePoint(double)>;

// The same for a point-valued function: both parts are differentiated with
// the same stencils and the same samples.
void numericDerivative(const ndiffPointSample& sample, double x, double lo, double hi, shapePoint* d1,
                       shapePoint* d2, shapePoint* d3);

// The step numericDerivative takes at x: (x + s*max(|x|, 0.1)) - x with
// s = (3e-16)^(1/5).
double numericDerivativeStep(double x);

// The stencil tables, for derivatives that other code assembles itself.
// order 1 .. 3, stencil 0 .. count - 1; stencil 0 is one-sided, the last
// central. Invalid arguments answer 0 or null.
int ndiffStencilCount(int order);                     // 3, 3, 4
int ndiffStencilPoints(int order, int stencil);       // 5, 6 (5 for the central) or 7
int ndiffStencilFirstOffset(int order, int stencil);  // -stencil
const double* ndiffStencilWeights(int order, int stencil);
double ndiffStencilDivisor(int order);                // 12, 12, 8
