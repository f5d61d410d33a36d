#include "result/resultitem.h"

// The scalar items of every element type built so far are made here once.
template class btResItemSub<int32_t>;
template class btResItemSub<double>;
template class btResItemSub<std::complex<double>>;
template class btResItemSub<VectFld>;
template class btResItemSub<strLabelSize<768>>;
template class btResItemSub<lowTime>;
template class btResItemSub<lowTimeDuration>;

namespace {

template <class... T>
void registerClasses() {
  (IO_ObjectRegistration<T>(), ...);
}

}  // namespace

void registerResultClasses() {
  static const bool done = [] {
    registerClasses<btResult::Axis, btResItemSub<int32_t>, btResItemSub<double>, btResItemSub<std::complex<double>>,
                    btResItemSub<VectFld>, btResItemSub<strLabelSize<768>>, btResItemSub<lowTime>,
                    btResItemSub<lowTimeDuration>>();
    return true;
  }();
  (void)done;
}
