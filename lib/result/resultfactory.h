// The result factory: how the interpreter makes the result behind an array
// or matrix from an element type code (resultTypeCode: 0 script values, 1
// int, 2 double, 3 complex, 4 point, 6 text, 7 date-time, 11 duration) and
// sizes, and how it widens a value by a leading dimension.
//
// Every result is new, owned by the caller, unnamed and without unit. Codes
// the factory does not make raise "Undefined result type"; three to six
// dimensions exist for codes 1, 2, 3, 4 and 6 only. A negative count or size
// raises "Negative size for a new result"; shapes whose storage cannot be had
// raise "Matrix too large".
#pragma once

#include <cstdint>

#include "result/result.h"

// n = 0 and m <= 1: a scalar (script values hold the integer 0, dates the
// current local time, durations zero); m <= 1: n elements; else n by m.
btResult* createResult(int32_t code, int32_t n, int32_t m);
btResult* createResult3D(int32_t code, int32_t s0, int32_t s1, int32_t s2);
btResult* createResult4D(int32_t code, int32_t s0, int32_t s1, int32_t s2, int32_t s3);
btResult* createResult5D(int32_t code, int32_t s0, int32_t s1, int32_t s2, int32_t s3, int32_t s4);
btResult* createResult6D(int32_t code, int32_t s0, int32_t s1, int32_t s2, int32_t s3, int32_t s4, int32_t s5);

// A result of one more dimension than value, count first, then the value's
// sizes, of the element type of the value's result; its first count flat
// elements are set from value (converted; script values take a deep copy).
// Values of six dimensions raise "Array up-conversion not yet supported for
// dimension higher then 5".
btResult* upConvertArray(const exprValue& value, int32_t count);
