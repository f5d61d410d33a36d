// Etch responses: how one etchant acts on one material, kept per pair
// (material number, etchant number) in a two-key store.
#pragma once

#include <cstdint>

#include "data/keystore.h"
#include "num/functions.h"

// The deep-etch data of a response: three numbers and the notch height as a
// function (shared; copies count one reference more).
struct TCSEtchParameters {
  TCSEtchParameters();
  TCSEtchParameters(double a, double b, double facet, const refStdFunction& notch);
  double alpha = 0.0;
  double beta = 0.0;
  double facetHeight = 0.0;
  refStdFunction notchHeight;
};

struct TCSEtchResponse {
  // Type 0, speed 0, angle pi/4, parameters 0, 0, 0 with f(x) = x.
  TCSEtchResponse();
  // From an angle in degrees; the angle is kept in radians.
  TCSEtchResponse(int32_t type, double speed, double angleDegrees, const TCSEtchParameters& parameters);

  int32_t etchType = 0;
  double speed = 0.0;
  double angle = 0.0;
  TCSEtchParameters parameters;
};

using TCSEtchResponses = ccStore<TCSEtchResponse, unsigned long, unsigned long, ccNoObject>;
