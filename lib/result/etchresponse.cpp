#include "result/etchresponse.h"

#include "num/elementary.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

TCSEtchParameters::TCSEtchParameters() : notchHeight(new stdLin(1.0, 0.0)) {}

TCSEtchParameters::TCSEtchParameters(double a, double b, double facet, const refStdFunction& notch)
    : alpha(a), beta(b), facetHeight(facet), notchHeight(notch) {}

TCSEtchResponse::TCSEtchResponse() : angle(kPi / 4) {}

TCSEtchResponse::TCSEtchResponse(int32_t type, double s, double angleDegrees, const TCSEtchParameters& p)
    : etchType(type), speed(s), angle(angleDegrees * kPi / 180.0), parameters(p) {}
