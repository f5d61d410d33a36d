// The material built-ins of the core: "sim::general", "sim::AddMaterial",
// "sys::SetMaterialDisplayProperties" and "sys::showMaterialTable".
#pragma once

#include <cstdint>
#include <vector>

#include "expr/exprarg.h"

// Registers the four definitions once (registerCoreTables calls it).
void registerMaterialBuiltins();
// The ten mat:: functions of active materials (active_builtins.cpp).
void registerActiveMaterialBuiltins();
// "sim::SetResponse" and "sim::GetResponse" (etch_builtins.cpp).
void registerEtchBuiltins();
// The dialog checker of "sim::SetResponse": a change of the etch type (entry
// 2) enables the anisotropic angle (4) for a type beginning with "A" and the
// deep-etch entries (7 to 10) for one beginning with "DR".
void setResponseDialogCheck(int32_t index, const char* text, exprArgChecker::ArgDialog& dialog);
// The argument records of a material property kind (by its bit):
// "Wavelength" and "Polarization" for the refractive index, "Direction" for
// the conductivities and the electro-optic coefficient, none for the others.
std::vector<exprArgChecker::Arg> materialPropertyArguments(uint32_t bit);
