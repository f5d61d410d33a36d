/*
 * Routes the program's messages and questions to one replaceable sink. The Show functions and Ask
 * call whatever Messages returns: the sink set by SetMessages, or a default that prints to stderr
 * and answers without waiting for anyone. RecordingMessages instead stores what it was asked and
 * replies from lists filled beforehand, so code that asks questions can run unattended.
 */
#include "platform/messages.h"

#include <cstdio>

namespace lom {
namespace {

StderrMessages& DefaultSink() {
  static StderrMessages sink;
  return sink;
}

MessageSink* g_sink = nullptr;

}  // namespace

MessageSink& Messages() { return g_sink ? *g_sink : DefaultSink(); }

// The sink is not owned and must outlive its time here. The returned pointer lets a caller put the
// previous one back; null selects the default sink.
MessageSink* SetMessages(MessageSink* sink) {
  MessageSink* previous = g_sink;
  g_sink = sink;
  return previous;
}

void ShowError(const std::string& text) {
  Messages().MessageBox("Error", text, MsgButtons::Ok, MsgKind::Error, MsgAnswer::Ok);
}

void ShowWarning(const std::string& text) {
  Messages().MessageBox("Warning", text, MsgButtons::Ok, MsgKind::Warning, MsgAnswer::Ok);
}

void ShowInfo(const std::string& caption, const std::string& text) {
  Messages().MessageBox(caption, text, MsgButtons::Ok, MsgKind::Information, MsgAnswer::Ok);
}

MsgAnswer Ask(const std::string& caption, const std::string& text, MsgButtons buttons,
              MsgAnswer defaultAnswer) {
  return Messages().MessageBox(caption, text, buttons, MsgKind::Question, defaultAnswer);
}

MsgAnswer StderrMessages::MessageBox(const std::string& caption, const std::string& text,
                                     MsgButtons, MsgKind, MsgAnswer defaultAnswer) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  // A fixed answer overrides the caller's default, whichever buttons were offered.
  return fixed_ ? *fixed_ : defaultAnswer;
}

bool StderrMessages::InputBox(const std::string& caption, const std::string& prompt,
                              std::string& value) {
  std::fprintf(stderr, "%s: %s [%s]\n", caption.c_str(), prompt.c_str(), value.c_str());
  // value is left as passed in, so the proposed text counts as entered unless the fixed answer is
  // Cancel.
  return !(fixed_ && *fixed_ == MsgAnswer::Cancel);
}

bool StderrMessages::ShowDialog(DialogRequest&) {
  return !(fixed_ && *fixed_ == MsgAnswer::Cancel);
}

MsgAnswer RecordingMessages::MessageBox(const std::string& caption, const std::string& text,
                                        MsgButtons buttons, MsgKind kind,
                                        MsgAnswer defaultAnswer) {
  boxes.push_back({caption, text, buttons, kind});
  // Boxes with just an Ok button use up no prepared answer, so answers needs entries for real
  // questions only, in the order they come.
  if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
  return nextAnswer_ < answers.size() ? answers[nextAnswer_++] : defaultAnswer;
}

bool RecordingMessages::InputBox(const std::string& caption, const std::string& prompt,
                                 std::string& value) {
  boxes.push_back({caption, prompt, MsgButtons::OkCancel, MsgKind::Question});
  // Running out of inputs acts like a cancelled box, with value unchanged.
  if (nextInput_ >= inputs.size()) return false;
  value = inputs[nextInput_++];
  return true;
}

bool RecordingMessages::ShowDialog(DialogRequest& request) {
  dialogs.emplace_back(request.DialogName());
  return onDialog ? onDialog(request) : true;
}

std::vector<std::string> RecordingMessages::Texts() const {
  std::vector<std::string> texts;
  for (const Box& b : boxes) texts.push_back(b.text);
  return texts;
}

// The read positions go back to 0 together with the lists; onDialog stays set.
void RecordingMessages::Clear() {
  boxes.clear();
  statusTexts.clear();
  progress.clear();
  dialogs.clear();
  answers.clear();
  inputs.clear();
  nextAnswer_ = nextInput_ = 0;
}

}  // namespace lom
