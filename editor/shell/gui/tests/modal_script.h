// Drives modal windows in offscreen tests: each step runs on the next modal
// window that opens (dialogs and message boxes alike) and closes it.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace lom::testing {

class ModalScript {
 public:
  using Step = std::function<void(QWidget*)>;
  explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(10);
  }
  size_t Done() const { return next_; }

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == last_ || next_ >= steps_.size()) return;
    last_ = w;
    steps_[next_++](w);
  }
  std::vector<Step> steps_;
  size_t next_ = 0;
  // Tracked by QPointer: the next dialog may be made where the last one was.
  QPointer<QWidget> last_;
  QTimer timer_;
};

}  // namespace lom::testing
