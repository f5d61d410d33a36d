/*
 * Holds the axis search behind bilinear interpolation, then instantiates and registers the matrix
 * items. Callers test insideAxis first, because gridBracket does not check the range itself.
 */
#include "result/resultmatrixnd.h"

// Compares with the two end positions only, so the axis must ascend; both ends count as inside.
bool insideAxis(const ccGenericStore<double>& axis, double x) {
  const uint32_t n = axis.count();
  if (n == 0) axis.boundaryFail(0);
  return x >= axis.get(0) && x <= axis.get(n - 1);
}

// On an axis 0, 2, 4 with x = 3 and bracket index 1, the weight is (3 - 2) / 2 = 0.5. A negative
// search result is taken as bracket 0.
btGridBracket gridBracket(const ccGenericStore<double>& axis, double x, int32_t& guess) {
  const int32_t found = huntIndex(axis, x, guess);
  const uint32_t i = found < 0 ? 0 : static_cast<uint32_t>(found);
  const double left = axis.get(i), width = axis.get(i + 1) - left;
  return {i, width != 0.0 ? (x - left) / width : 0.0};  // equal neighbours: the lower one
}

#define TR2L_MATRIX_ITEM(T) template class btResMatrixItemSub<T>;
TR2L_SERIES_ELEMENT_TYPES(TR2L_MATRIX_ITEM)
#undef TR2L_MATRIX_ITEM

TR2L_ND_ITEMS(, int32_t)
TR2L_ND_ITEMS(, double)
TR2L_ND_ITEMS(, std::complex<double>)
TR2L_ND_ITEMS(, shapePoint)
TR2L_ND_ITEMS(, strLabelSize<768>)

namespace {

// Covers three to six dimensions for one element type; two dimensions are registered separately.
template <class T>
void registerShapes() {
  registerIOClasses<btResMatrixNDItemSub<T, 3>, btResMatrixNDItemSub<T, 4>, btResMatrixNDItemSub<T, 5>,
                  btResMatrixNDItemSub<T, 6>>();
}

}  // namespace

void registerMatrixClasses() {
  registerIOClasses<btResMatrixItemSub<int32_t>, btResMatrixItemSub<double>, btResMatrixItemSub<std::complex<double>>,
                  btResMatrixItemSub<shapePoint>, btResMatrixItemSub<VectFld>, btResMatrixItemSub<strLabelSize<768>>,
                  btResMatrixItemSub<lowTime>, btResMatrixItemSub<lowTimeDuration>,
                  btResMatrixItemSub<exprValue>, btResMatrixItemSub<ccRefPtr<genResultObject>>>();
  registerShapes<int32_t>();
  registerShapes<double>();
  registerShapes<std::complex<double>>();
  registerShapes<shapePoint>();
  registerShapes<strLabelSize<768>>();
}
