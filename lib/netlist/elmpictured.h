// A definition base for elements documented by a fixed text and a picture of
// dimension marks.
#pragma once

#include <cstdint>

#include "netlist/elmdef.h"

// Definitions whose description is one fixed text and whose documentation
// picture is a list of dimension lines and curved arrows.
class mlDef_Pictured : public mlBoundCenter {
 public:
  // A dimension line from (x0, y0) to (x1, y1); a curved arrow when it has
  // control points.
  struct Mark {
    const char* label;
    double x0, y0, x1, y1;
    uint32_t style;
    bool curved = false;
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  };
  // kind: the answer of kindFlags; extraPorts: room for ports of its own
  // after the standard ones of portFlags; description may be null (no text).
  mlDef_Pictured(stdError_Interface* errorSink, const char* name, uint32_t argumentCapacity, int32_t group,
                 int32_t portFlags, uint32_t extraPorts, uint32_t kind, const char* description, const Mark* marks,
                 uint32_t markCount);
  void writeDescription(txtOutput& out) const override;
  void drawDocumentation(drawOutput& out) const override;
  uint32_t kindFlags() const override { return kind_; }

 // Draws the marks in order (for definitions on other bases too).
  static void drawMarks(drawOutput& out, const Mark* marks, uint32_t count);

 protected:
  void addClassPaths(const char* const* paths, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) addClassPath(paths[i]);
  }

 private:
  uint32_t kind_;
  const char* description_;
  const Mark* marks_;
  uint32_t markCount_;
};

// A definition on the pictured base with a demonstration instance and a create
// of its own; the units' definitions are declared with it one per line.
#define ML_PICTURED_DEFINITION(Class)                                                                        \
  class Class : public mlDef_Pictured {                                                                      \
   public:                                                                                                   \
    explicit Class(stdError_Interface* errorSink);                                                           \
    mlNetlistObj* makeDefaultInstance(mlNetwork* network, const mlCS_Def* cs,                                \
                                      const refStdFunction& width) const override;                           \
    mlNetlistObj* create(const mlCS_Def* cs, exprValue& result, exprValue* arguments, exprWidthProfiles& profiles, \
                         int32_t count, uint32_t position, mlNetwork* network) override;                     \
  }
