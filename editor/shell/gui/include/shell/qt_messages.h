// The editor's answer to the core's message interface: real message boxes and
// input boxes, progress and status texts in the main window's status bar, and
// the hourglass cursor while a long operation runs.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/messages.h"

class QWidget;

namespace lom {

// Where progress and status texts go. The main window fills these in; without
// them the sink only sets and restores the busy cursor.
struct StatusOutlet {
  std::function<void(int)> setProgress;
  std::function<void(const std::string&)> showStatusText;
};

class QtMessages : public MessageSink {
 public:
  explicit QtMessages(QWidget* parent = nullptr, StatusOutlet outlet = {});
  ~QtMessages() override;

  void SetParent(QWidget* parent) { parent_ = parent; }
  void SetOutlet(StatusOutlet outlet) { outlet_ = std::move(outlet); }

  MsgAnswer MessageBox(const std::string& caption, const std::string& text, MsgButtons buttons,
                       MsgKind kind, MsgAnswer defaultAnswer) override;
  bool InputBox(const std::string& caption, const std::string& prompt,
                std::string& value) override;
  // The layer writers' option dialogs; the others go to the handler (the
  // main window shows the ones it has windows for). A request nobody has a
  // window for is accepted as the core filled it.
  bool ShowDialog(DialogRequest& request) override;
  void SetDialogHandler(std::function<std::optional<bool>(DialogRequest&)> handler) {
    dialogs_ = std::move(handler);
  }
  void SetProgress(int percent) override;
  void ShowStatusText(const std::string& text) override;

 private:
  QWidget* parent_;
  StatusOutlet outlet_;
  std::function<std::optional<bool>(DialogRequest&)> dialogs_;
  bool busy_ = false;
};

// The busy cursor of a long operation: 0 shows it once, 100 takes it away.
// Returns the new busy state.
bool UpdateBusyCursor(bool busy, int percent);

}  // namespace lom
