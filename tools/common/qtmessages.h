// Shows the core's message boxes as Qt message boxes (streamscope and Pixmill).
#pragma once

#include "platform/messages.h"

class QWidget;

namespace toolsui {

class QtMessages : public lom::MessageSink {
 public:
  // parent is borrowed, not owned, and must stay alive while boxes can be shown, since each one
  // opens over it. Null gives boxes without a parent.
  explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
  lom::MsgAnswer MessageBox(const std::string& caption, const std::string& text,
                            lom::MsgButtons buttons, lom::MsgKind kind,
                            lom::MsgAnswer defaultAnswer) override;
  bool InputBox(const std::string& caption, const std::string& prompt,
                std::string& value) override;
  // Shows nothing and reports true at once, with the request left as it came.
  bool ShowDialog(lom::DialogRequest&) override { return true; }
  void SetProgress(int) override {}
  void ShowStatusText(const std::string&) override {}

 private:
  QWidget* parent_;
};

}  // namespace toolsui
