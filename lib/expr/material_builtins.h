// The material built-ins of the core: "sim::general", "sim::AddMaterial",
// "sys::SetMaterialDisplayProperties" and "sys::showMaterialTable".
#pragma once

#include <cstdint>
#include <vector>

#include "data/exprarg.h"

// Registers the four definitions once (registerCoreTables calls it).
void registerMaterialBuiltins();
// The argument records of a material property kind (by its bit):
// "Wavelength" and "Polarization" for the refractive index, "Direction" for
// the conductivities and the electro-optic coefficient, none for the others.
std::vector<exprArgChecker::Arg> materialPropertyArguments(uint32_t bit);
