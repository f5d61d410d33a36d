/*
 * Instantiates the scalar and series templates in one place and registers their classes, together
 * with those of the matrices and stores.
 */
#include "result/materialitem.h"
#include "result/resultmatrix.h"
#include "result/resultstore.h"

// The scalar and one-dimensional items of every element type are made here once.
#define TR2L_ITEMS(T)              \
  template class btResItemSub<T>; \
  template class btResArrayItemSub<T>;
// The material type is instantiated separately below, as a scalar without a series.
TR2L_SERIES_ELEMENT_TYPES(TR2L_ITEMS)
#undef TR2L_ITEMS
template class btResItemSub<refMaterial>;

// The work sits in the initialiser of a static local, which the language runs once even when
// several threads call together; later calls register nothing again.
void registerResultClasses() {
  static const bool done = [] {
    registerIOClasses<btResult::Axis, btResItemSub<int32_t>, btResItemSub<double>, btResItemSub<std::complex<double>>,
                    btResItemSub<shapePoint>, btResItemSub<VectFld>, btResItemSub<strLabelSize<768>>,
                    btResItemSub<lowTime>, btResItemSub<lowTimeDuration>, btResItemSub<exprValue>,
                    btResItemSub<ccRefPtr<genResultObject>>, exprValue, btResItemSub<refMaterial>>();
    registerIOClasses<btResArrayItemSub<int32_t>, btResArrayItemSub<double>, btResArrayItemSub<std::complex<double>>,
                    btResArrayItemSub<shapePoint>, btResArrayItemSub<VectFld>, btResArrayItemSub<strLabelSize<768>>,
                    btResArrayItemSub<lowTime>, btResArrayItemSub<lowTimeDuration>,
                    btResArrayItemSub<exprValue>, btResArrayItemSub<ccRefPtr<genResultObject>>>();
    registerMatrixClasses();
    registerStoreClasses();
    return true;
  }();
  (void)done;
}
