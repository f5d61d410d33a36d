#include "num/shapecurve.h"

const widthBase& shapeZeroWidth() {
  static const widthNone none;
  return none;
}
