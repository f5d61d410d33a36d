// The two neighbours of results that live in other areas: function objects
// (lib/num) for applyFunction and the text output (lib/data) for the
// value-stack listing.
#include "data/txtoutput.h"
#include "num/functions.h"
#include "result/elementtypes.h"

double resultFunctionValue(const stdFunction& function, double x) { return function.value(x); }
std::complex<double> resultFunctionValue(const stdFunction& function, std::complex<double> z) {
  return function.valueComplex(z);
}

void btResult::writeTypeLetter(txtOutput& out) const { out.write(typeLetter(typeCode())); }

void btResult::writeBrief(txtOutput& out) const {
  char text[resultTextSize];
  out.write(briefText(text));
}
