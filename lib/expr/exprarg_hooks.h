// The host hooks of the script engine: what a built-in asks of the program
// that runs the script (file menu, status bar, information window, message
// box, progress indicator, output windows).
//
// gui_BaseHook carries the operations with their defaults, which a host hook
// object inherits and overrides: the file, information-window, status-bar and
// message operations answer false, outputWindow answers no output, the
// progress operations answer isCancelled (pctInit clears the cancel flag
// first) and colorValue answers three zero bytes.
//
// gui_BaseHookForwarder replaces every operation by a forwarder to a hook
// target that it does not own. Without a target (the state after
// construction) the forwarders answer false, no output or zeros, so a script
// that calls "dsp::message" or the progress built-ins has no visible effect.
#pragma once

#include <cstdint>

#include "data/txtreadyoutputs.h"

class gui_BaseHook {
 public:
  struct Color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
  };

  gui_BaseHook() = default;
  gui_BaseHook(const gui_BaseHook&) = default;
  gui_BaseHook& operator=(const gui_BaseHook&) = default;
  virtual ~gui_BaseHook() = default;

  virtual bool fileNew() { return false; }
  virtual bool fileOpen(const char* /*fileName*/) { return false; }
  virtual bool fileSave() { return false; }
  virtual bool fileSaveAs(const char* /*fileName*/) { return false; }
  virtual bool fileExit() { return false; }
  virtual bool statbar(const char* /*text*/, int32_t /*which*/) { return false; }
  virtual bool clearInfoWin() { return false; }
  virtual bool saveInfoWin(const char* /*fileName*/) { return false; }
  virtual bool message(const char* /*title*/, const char* /*text*/) { return false; }
  // An output for a window name (the names that begin with "@"); an empty
  // reference when the host has none.
  virtual ccRefOutput outputWindow(const char* /*name*/, const char* /*title*/, const char* /*type*/) {
    return ccRefOutput();
  }
  virtual bool pctInit(const char* title, const char* text);
  virtual bool pctExit() { return isCancelled(); }
  virtual bool pctSet(double /*position*/) { return isCancelled(); }
  virtual bool pctSetRange(double /*start*/, double /*end*/) { return isCancelled(); }
  virtual bool pctPushRange(double /*start*/, double /*end*/) { return isCancelled(); }
  virtual bool pctPopRange() { return isCancelled(); }
  virtual bool pctSetText(const char* /*text*/) { return isCancelled(); }
  virtual bool pctSetTitle(const char* /*title*/) { return isCancelled(); }
  virtual bool isCancelled() { return cancelled; }
  virtual Color colorValue() { return Color(); }

  bool cancelled = false;
};

class gui_BaseHookForwarder : public gui_BaseHook {
 public:
  bool fileNew() override;
  bool fileOpen(const char* fileName) override;
  bool fileSave() override;
  bool fileSaveAs(const char* fileName) override;
  bool fileExit() override;
  bool statbar(const char* text, int32_t which) override;
  bool clearInfoWin() override;
  bool saveInfoWin(const char* fileName) override;
  bool message(const char* title, const char* text) override;
  ccRefOutput outputWindow(const char* name, const char* title, const char* type) override;
  bool pctInit(const char* title, const char* text) override;
  bool pctExit() override;
  bool pctSet(double position) override;
  bool pctSetRange(double start, double end) override;
  bool pctPushRange(double start, double end) override;
  bool pctPopRange() override;
  bool pctSetText(const char* text) override;
  bool pctSetTitle(const char* title) override;
  bool isCancelled() override;
  Color colorValue() override;

  // The host object the hooks go to; null detaches. A forwarder never
  // forwards to itself (that would never end): this is refused.
  void setHookTarget(gui_BaseHook* target) {
    if (target != this) hookTarget_ = target;
  }
  gui_BaseHook* hookTarget() const { return hookTarget_; }

 private:
  gui_BaseHook* hookTarget_ = nullptr;  // not owned
};
