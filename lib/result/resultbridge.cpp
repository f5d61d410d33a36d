// The two neighbours of results that live in other areas: function objects
// (lib/num) for applyFunction and the text output (lib/data) for the
// value-stack listing.
#include "data/txtoutput.h"
#include "result/elementtypes.h"

#if __has_include("num/functions.h")
#include "num/functions.h"

double resultFunctionValue(const stdFunction& function, double x) { return function.value(x); }
std::complex<double> resultFunctionValue(const stdFunction& function, std::complex<double> z) {
  return function.valueComplex(z);
}
#else
double resultFunctionValue(const stdFunction&, double) { TR2L_RAISE("Function objects are not available"); }
std::complex<double> resultFunctionValue(const stdFunction&, std::complex<double>) {
  TR2L_RAISE("Function objects are not available");
}
#endif

void btResult::writeTypeLetter(txtOutput& out) const { out.write(typeLetter(typeCode())); }

void btResult::writeBrief(txtOutput& out) const {
  char text[resultTextSize];
  out.write(briefText(text));
}
