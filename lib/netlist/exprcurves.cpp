// The definitions' expression curves (mlBoundCenter).
#include "netlist/exprcurves.h"

#include "data/messagelevels.h"
#include "netlist/elmdef.h"

// An index past the list raises. An entry that exists but is empty is reported with msgStop and
// replaced by fallbackWidthProfile, so the caller still has a function to build with if message
// returns.
refStdFunction mlBoundCenter::pathFunction(exprWidthProfiles& functions, uint32_t index) {
  if (index >= functions.count()) TR2L_RAISE("Out of bound");
  const refStdFunction& entry = functions[index];
  if (entry) return entry;
  message(msgStop, "No function", 0);
  return fallbackWidthProfile;
}

ccRefPtr<btExprCurve> mlBoundCenter::exprCurve(exprWidthProfiles& functions, uint32_t index, double a, double b) {
  return ccRefPtr<btExprCurve>(newExprCurve(functions, index, a, b));
}

// Answers the bare new object; exprCurve wraps the same object in a ccRefPtr.
btExprCurve* mlBoundCenter::newExprCurve(exprWidthProfiles& functions, uint32_t index, double a, double b) {
  return new btExprCurve(pathFunction(functions, index), a, b);
}

ccRefPtr<btExprWidthCurve> mlBoundCenter::exprWidthCurve(exprWidthProfiles& functions, uint32_t index, double a,
                                                         double b) {
  return ccRefPtr<btExprWidthCurve>(newExprWidthCurve(functions, index, a, b));
}

btExprWidthCurve* mlBoundCenter::newExprWidthCurve(exprWidthProfiles& functions, uint32_t index, double a, double b) {
  // A width curve takes two neighbouring entries: index 2 reads the path from 2 and the width from
  // 3.
  const refStdFunction path = pathFunction(functions, index);
  return new mlExprWidthCurve(path, widthProfile(functions, index + 1), a, b);
}
