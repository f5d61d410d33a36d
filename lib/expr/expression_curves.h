// The two converters from script values to curve points that the component
// library calls when a script hands a curve element its points. The runner
// installs them once per process, each only into an empty slot, so a host
// may install its own first.
#pragma once

#include "data/curveslots.h"

// Fills the slots that are still empty with the runner's converters.
void exprInstallCurveConverters();
