// Inverse trigonometric and hyperbolic functions of a complex argument.
//
// Arcsine and arccosine follow Hull, Fairgrieve and Tang (crossovers 1.5 and
// 0.6417); the others are built from them. Conventions on the branch cuts
// (real arguments beyond +-1 for asin, acos, atanh; imaginary ones beyond +-i
// for atan, asinh):
// - a zero imaginary part counts as positive: asin(1.5 + 0i) = (pi/2, +0.9624...);
// - atanh(x + 0i) for |x| > 1 has the imaginary part -pi/2 for x > 1 and
//   +pi/2 for x < -1 (the C library answers the opposite sign);
// - atan(0 + iy) for |y| > 1 has the real part pi/2 for y > 1, -pi/2 for y < -1.
#pragma once

#include "num/functions.h"

stdComplex complexArcSin(stdComplex z);
stdComplex complexArcCos(stdComplex z);
stdComplex complexArcTan(stdComplex z);
stdComplex complexArcSinh(stdComplex z);  // -i asin(i z)
stdComplex complexArcCosh(stdComplex z);  // +-i acos(z), real part >= 0
stdComplex complexArcTanh(stdComplex z);  // -i atan(i z) off the real axis
