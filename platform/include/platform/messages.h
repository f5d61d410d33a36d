// The one way the headless core talks to the user: message boxes, input boxes,
// option dialogs, progress and status texts. The editor's windows install a Qt
// implementation; tests install RecordingMessages and script the answers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lom {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgKind { Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// A modal option dialog as data: the core fills a request derived from this,
// the user interface edits it in place and answers whether the user accepted.
struct DialogRequest {
  virtual ~DialogRequest() = default;
  virtual const char* DialogName() const = 0;
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Shows a modal box; returns the user's answer (defaultAnswer when nobody asks).
  virtual MsgAnswer MessageBox(const std::string& caption, const std::string& text,
                               MsgButtons buttons, MsgKind kind, MsgAnswer defaultAnswer) = 0;
  // Asks for one line of text; false when cancelled. value holds the proposal on entry.
  virtual bool InputBox(const std::string& caption, const std::string& prompt,
                        std::string& value) = 0;
  // Shows an option dialog; false when cancelled.
  virtual bool ShowDialog(DialogRequest& request) = 0;
  // 0 starts a long operation (busy cursor), 100 ends it, values between report progress.
  virtual void SetProgress(int percent) = 0;
  virtual void ShowStatusText(const std::string& text) = 0;
};

// The sink in force. Without an installed one, boxes go to standard error
// as "Caption: text" and take their default answer.
MessageSink& Messages();
// Installs a sink (nullptr restores the standard-error one); returns the previous one.
MessageSink* SetMessages(MessageSink* sink);

// Shorthands for the common boxes.
void ShowError(const std::string& text);    // caption "Error"
void ShowWarning(const std::string& text);  // caption "Warning"
void ShowInfo(const std::string& caption, const std::string& text);
MsgAnswer Ask(const std::string& caption, const std::string& text, MsgButtons buttons,
              MsgAnswer defaultAnswer);

// Writes boxes to standard error and answers with the default, or with a fixed
// answer when one is set (the test driver's --answer).
class StderrMessages : public MessageSink {
 public:
  void SetFixedAnswer(std::optional<MsgAnswer> answer) { fixed_ = answer; }
  MsgAnswer MessageBox(const std::string& caption, const std::string& text, MsgButtons buttons,
                       MsgKind kind, MsgAnswer defaultAnswer) override;
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool ShowDialog(DialogRequest& request) override;
  void SetProgress(int) override {}
  void ShowStatusText(const std::string&) override {}

 private:
  std::optional<MsgAnswer> fixed_;
};

// Shows nothing and records nothing: boxes take their default answer, option
// dialogs are accepted unchanged, input boxes cancelled (fuzz targets, benchmarks).
class SilentMessages : public MessageSink {
 public:
  MsgAnswer MessageBox(const std::string&, const std::string&, MsgButtons, MsgKind,
                       MsgAnswer defaultAnswer) override {
    return defaultAnswer;
  }
  bool InputBox(const std::string&, const std::string&, std::string&) override { return false; }
  bool ShowDialog(DialogRequest&) override { return true; }
  void SetProgress(int) override {}
  void ShowStatusText(const std::string&) override {}
};

// Test double: records every message and answers from a script.
class RecordingMessages : public MessageSink {
 public:
  struct Box {
    std::string caption, text;
    MsgButtons buttons;
    MsgKind kind;
  };
  std::vector<Box> boxes;
  std::vector<std::string> statusTexts;
  std::vector<int> progress;
  std::vector<std::string> dialogs;  // names of the dialogs shown

  // Answers given in turn; when they run out, the default answer is taken.
  std::vector<MsgAnswer> answers;
  std::vector<std::string> inputs;  // input box answers in turn; none left = cancel
  // Answers option dialogs; without it every dialog is accepted unchanged.
  std::function<bool(DialogRequest&)> onDialog;

  MsgAnswer MessageBox(const std::string& caption, const std::string& text, MsgButtons buttons,
                       MsgKind kind, MsgAnswer defaultAnswer) override;
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool ShowDialog(DialogRequest& request) override;
  void SetProgress(int percent) override { progress.push_back(percent); }
  void ShowStatusText(const std::string& text) override { statusTexts.push_back(text); }

  // The texts of all boxes so far, for compact assertions.
  std::vector<std::string> Texts() const;
  void Clear();

 private:
  size_t nextAnswer_ = 0, nextInput_ = 0;
};

// Installs a sink for the lifetime of the guard (tests, the test driver).
class ScopedMessages {
 public:
  explicit ScopedMessages(MessageSink* sink) : previous_(SetMessages(sink)) {}
  ~ScopedMessages() { SetMessages(previous_); }
  ScopedMessages(const ScopedMessages&) = delete;
  ScopedMessages& operator=(const ScopedMessages&) = delete;

 private:
  MessageSink* previous_;
};

}  // namespace lom
