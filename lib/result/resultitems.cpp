#include "result/resultmatrix.h"

// The scalar items of every element type built so far are made here once.
template class btResItemSub<int32_t>;
template class btResItemSub<double>;
template class btResItemSub<std::complex<double>>;
template class btResItemSub<shapePoint>;
template class btResItemSub<VectFld>;
template class btResItemSub<strLabelSize<768>>;
template class btResItemSub<lowTime>;
template class btResItemSub<lowTimeDuration>;

template class btResArrayItemSub<int32_t>;
template class btResArrayItemSub<double>;
template class btResArrayItemSub<std::complex<double>>;
template class btResArrayItemSub<shapePoint>;
template class btResArrayItemSub<VectFld>;
template class btResArrayItemSub<strLabelSize<768>>;
template class btResArrayItemSub<lowTime>;
template class btResArrayItemSub<lowTimeDuration>;

namespace {

template <class... T>
void registerClasses() {
  (IO_ObjectRegistration<T>(), ...);
}

}  // namespace

void registerResultClasses() {
  static const bool done = [] {
    registerClasses<btResult::Axis, btResItemSub<int32_t>, btResItemSub<double>, btResItemSub<std::complex<double>>,
                    btResItemSub<shapePoint>, btResItemSub<VectFld>, btResItemSub<strLabelSize<768>>,
                    btResItemSub<lowTime>, btResItemSub<lowTimeDuration>>();
    registerClasses<btResArrayItemSub<int32_t>, btResArrayItemSub<double>, btResArrayItemSub<std::complex<double>>,
                    btResArrayItemSub<shapePoint>, btResArrayItemSub<VectFld>, btResArrayItemSub<strLabelSize<768>>,
                    btResArrayItemSub<lowTime>, btResArrayItemSub<lowTimeDuration>>();
    registerMatrixClasses();
    return true;
  }();
  (void)done;
}
