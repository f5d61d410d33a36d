// Two small root searches of the geometry code: the real roots of a quadratic,
// and the bracketed root of a grid's spacing function.
#pragma once

#include "num/functions.h"

// a·x² + b·x + c = 0 and its roots.
struct quadraticEquation {
  double a, b, c;
  double root1, root2;
};

// Answers how many real roots the equation has (0, 1 or 2) and stores them; a
// single root (a = 0, or a double root) goes into both fields. Coefficients of
// magnitude below 1e-300 count as zero. The roots are computed without
// cancellation, so a root far smaller than the other keeps its digits.
int quadraticRoots(quadraticEquation& q);

// A root of g in [lo, hi], where g(lo) and g(hi) differ in sign: bisection
// while the end values are far from zero (beyond ±0.9), then parabolas
// through the three latest points with Newton corrections, until the bracket
// is narrower than 1e-14·|hi|; the answer interpolates linearly between the
// ends. Gives up narrowing after stdSearchLimit evaluations (a root at 0, a
// function without a root) and answers the interpolation then.
double gridRootSearch(const stdFunction& g, double lo, double hi);
