/*
 * Sets up etch response records so that a default one already has a usable notch function, and so
 * that 45 degrees passed in is stored as the same pi/4 radians the default holds.
 */
#include "result/etchresponse.h"

#include <numbers>

#include "num/elementary.h"
#include "platform/angles.h"

TCSEtchParameters::TCSEtchParameters() : notchHeight(new stdLin(1.0, 0.0)) {}

TCSEtchParameters::TCSEtchParameters(double a, double b, double facet, const refStdFunction& notch)
    : alpha(a), beta(b), facetHeight(facet), notchHeight(notch) {}

TCSEtchResponse::TCSEtchResponse() : angle(std::numbers::pi / 4) {}

TCSEtchResponse::TCSEtchResponse(int32_t type, double s, double angleDegrees, const TCSEtchParameters& p)
    : etchType(type), speed(s), angle(lom::DegreesToRadians(angleDegrees)), parameters(p) {}
