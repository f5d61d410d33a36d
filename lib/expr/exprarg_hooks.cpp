/*
 * Relays the requests of running scripts to a host object that can be attached, exchanged or
 * detached at run time. Each forwarder tests the target first and then makes a virtual call on it,
 * so the host's override decides the answer. The target is not owned, so the host must detach it
 * before destroying it. The cancel state also lives in the target: the forwarder's own inherited
 * flag plays no part in its answers.
 */
#include "expr/exprarg_hooks.h"

bool gui_BaseHook::pctInit(const char* /*title*/, const char* /*text*/) {
  // Clears what an earlier progress run left behind. The answer still goes through the virtual
  // isCancelled, so a host that overrides it can report a cancel at once.
  cancelled = false;
  return isCancelled();
}

bool gui_BaseHookForwarder::fileNew() { return hookTarget_ && hookTarget_->fileNew(); }
bool gui_BaseHookForwarder::fileOpen(const char* fileName) { return hookTarget_ && hookTarget_->fileOpen(fileName); }
bool gui_BaseHookForwarder::fileSave() { return hookTarget_ && hookTarget_->fileSave(); }
bool gui_BaseHookForwarder::fileSaveAs(const char* fileName) {
  return hookTarget_ && hookTarget_->fileSaveAs(fileName);
}
bool gui_BaseHookForwarder::fileExit() { return hookTarget_ && hookTarget_->fileExit(); }
bool gui_BaseHookForwarder::statbar(const char* text, int32_t which) {
  return hookTarget_ && hookTarget_->statbar(text, which);
}
bool gui_BaseHookForwarder::clearInfoWin() { return hookTarget_ && hookTarget_->clearInfoWin(); }
bool gui_BaseHookForwarder::saveInfoWin(const char* fileName) {
  return hookTarget_ && hookTarget_->saveInfoWin(fileName);
}
bool gui_BaseHookForwarder::message(const char* title, const char* text) {
  return hookTarget_ && hookTarget_->message(title, text);
}
ccRefOutput gui_BaseHookForwarder::outputWindow(const char* name, const char* title, const char* type) {
  return hookTarget_ ? hookTarget_->outputWindow(name, title, type) : ccRefOutput();
}
// Does not call the base version, so the flag is reset only if the target's own pctInit does it.
bool gui_BaseHookForwarder::pctInit(const char* title, const char* text) {
  return hookTarget_ && hookTarget_->pctInit(title, text);
}
bool gui_BaseHookForwarder::pctExit() { return hookTarget_ && hookTarget_->pctExit(); }
bool gui_BaseHookForwarder::pctSet(double position) { return hookTarget_ && hookTarget_->pctSet(position); }
bool gui_BaseHookForwarder::pctSetRange(double start, double end) {
  return hookTarget_ && hookTarget_->pctSetRange(start, end);
}
bool gui_BaseHookForwarder::pctPushRange(double start, double end) {
  return hookTarget_ && hookTarget_->pctPushRange(start, end);
}
bool gui_BaseHookForwarder::pctPopRange() { return hookTarget_ && hookTarget_->pctPopRange(); }
bool gui_BaseHookForwarder::pctSetText(const char* text) { return hookTarget_ && hookTarget_->pctSetText(text); }
bool gui_BaseHookForwarder::pctSetTitle(const char* title) {
  return hookTarget_ && hookTarget_->pctSetTitle(title);
}
// Without a target this is false even if cancelled was set on the forwarder itself.
bool gui_BaseHookForwarder::isCancelled() { return hookTarget_ && hookTarget_->isCancelled(); }
gui_BaseHook::Color gui_BaseHookForwarder::colorValue() {
  return hookTarget_ ? hookTarget_->colorValue() : Color();
}
