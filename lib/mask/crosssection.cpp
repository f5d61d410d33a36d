/*
 * Sets a definition's discretisation steps by attribute number and gathers the mask kind's layer
 * settings, paired with materials, in call order.
 */
#include "mask/crosssection.h"

void mlCS_Def::setAttribute(int32_t attribute, double value) {
  switch (attribute) {
    case 1: dAlpha = value; break;
    case 2: dPath = value; break;
    case 3: GridX = value; break;
    case 4: GridY = value; break;
    default: break;
  }
}

void mlCS_mask::addLayerSettings(const shapeSettings& settings, const ccRefPtr<defMaterial>& material) {
  parts_.append(Part{settings, material});
}
