// The function objects behind the standard maths codes: what the interpreter
// builds and applies element by element to the value on top of the stack.
//
// Codes that are not applied as one function object are computed by the
// interpreter itself from their popped arguments: 915 (MySQL), 919 (atan2),
// 940 to 942 (hypot, shift, sign), 946 and 947 (max, min), 949 (polynom),
// 950 with no or two arguments (random) and 955 to 968 (bends, loss and
// refractive index).
#pragma once

#include <cstdint>

#include "num/functions.h"

// The function object of code for a call of count arguments; parameter is the
// number the interpreter popped first: the base of log with two arguments,
// the order of the Bessel functions of integer order (truncated toward zero),
// the parameter a of gammp and gammq, the modulus of mod. An empty reference
// for the codes computed otherwise and for codes no row names.
refStdFunction stdCodeFunction(int32_t code, int32_t count, double parameter);

// The function object of a code that takes no parameter (as stdCodeFunction
// makes it for one argument), made once and shared: evaluating it changes
// nothing. Null for every other code.
const stdFunction* stdSharedCodeFunction(int32_t code);

// Whether the code is applied keeping the value's element type (integer
// elements stay integers, the result truncated): abs, fac, frac, shift, sqr,
// sqrt, trunc, mod and round. The others raise integer elements to double
// first.
bool stdCodeKeepsType(int32_t code);
