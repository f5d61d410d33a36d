// Progress of a long edit through the message interface, reported only when
// the shown percentage changes.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/messages.h"

namespace lom {

class ProgressReport {
 public:
  ProgressReport(bool on, int64_t total, int64_t every = 1)
      : on_(on && total > 0), total_(total), every_(every < 1 ? 1 : every) {}
  void Done(int64_t k) {
    if (!on_ || k % every_ != 0) return;
    const int percent = static_cast<int>(std::lround(k * 100.0 / total_));
    if (percent == last_) return;
    last_ = percent;
    Messages().SetProgress(percent);
  }

 private:
  bool on_;
  int64_t total_, every_;
  int last_ = -1;
};

}  // namespace lom
