// The definition base of the element units: an element documented by a
// fixed text and a picture of dimension marks, and the one declaration
// every unit uses for its definitions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "graphics/drawoutput.h"
#include "netlist/elmdef.h"

// Where the Java classes of the curve library live.
inline constexpr const char* kCurveLibraryPath = "ptolemy/brantel/layout/library/curve/";

// The styles of the marks beside drawDimensionStyle: a dimension line
// labelled at its end or its start, a line from a tick to a notched head,
// a curved arrow with a triangle head labelled at its end or its middle.
constexpr uint32_t markLabelAtEnd = drawLabelEnd | drawStartNotchedOut | drawEndNotchedOn;
constexpr uint32_t markLabelAtStart = drawLabelStart | drawStartNotchedOut | drawEndNotchedOn;
constexpr uint32_t markFromTick = drawLabelMiddle | drawStartTick | drawEndNotchedOn;
constexpr uint32_t markCurveArrow = drawLabelEnd | drawEndTriangleOn;
constexpr uint32_t markCurveArrowMiddle = drawLabelMiddle | drawEndTriangleOn;

// A dimension line from (x0, y0) to (x1, y1) of a definition's picture; a
// curved arrow when it has control points.
struct mlPicturedMark {
  const char* label;
  double x0, y0, x1, y1;
  uint32_t style;
  bool curved = false;
  double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
};

// The marks of a picture: a list, a whole array, or count marks from a pointer.
struct mlPicturedMarks : std::vector<mlPicturedMark> {
  mlPicturedMarks() = default;
  mlPicturedMarks(std::initializer_list<mlPicturedMark> list) : vector(list) {}
  mlPicturedMarks(std::vector<mlPicturedMark> list) : vector(std::move(list)) {}  // NOLINT: a list of marks
  template <size_t N>
  mlPicturedMarks(const mlPicturedMark (&array)[N]) : vector(array, array + N) {}  // NOLINT: a whole array
  mlPicturedMarks(const mlPicturedMark* marks, size_t count) : vector(marks, marks + count) {}
};

// What a pictured definition is, by name: the element, its documentation
// group, the boundFlags of its standard ports (with numbered, the corners
// only, then inputs and outputs numbered as mlBound_MN names them), room for
// ports of its own after those (extraPorts), the answer of kindFlags, the
// description (null: no text), the picture and its first arguments (a
// constructor may add more).
struct mlPicturedDescription {
  const char* name;
  int32_t group;
  int32_t ports;
  bool numbered = false;
  int32_t inputs = 0;
  int32_t outputs = 0;
  uint32_t extraPorts = 0;
  uint32_t kind = 0;
  const char* description = nullptr;
  mlPicturedMarks marks = {};
  std::vector<exprArgRecord> arguments = {};
};

// Definitions whose description is a fixed text (and lines after it), whose
// documentation picture is a list of dimension lines and curved arrows, and
// whose return values are fixed records.
class mlDef_Pictured : public mlBoundCenter {
 public:
  using Mark = mlPicturedMark;
  using Description = mlPicturedDescription;
  mlDef_Pictured(stdError_Interface* errorSink, Description description);
  void writeDescription(txtOutput& out) const override;
  void drawDocumentation(drawOutput& out) const override;
  uint32_t kindFlags() const override { return kind_; }
  void listReturnValues(ccVarArray<Arg>& list) const override;

 // Draws the marks in order (for definitions on other bases too).
  static void drawMarks(drawOutput& out, const Mark* marks, uint32_t count);

 protected:
  void addClassPaths(const char* const* paths, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) addClassPath(paths[i]);
  }
  void addPorts(std::initializer_list<const char*> names) {
    for (const char* name : names) addPort(name);
  }
  void addArguments(std::initializer_list<Arg> records) {
    for (const Arg& record : records) addArgument(record);
  }
  // Lines written after the description, each ended by a line break.
  void addDescriptionLines(std::initializer_list<const char*> lines) { lines_.insert(lines_.end(), lines); }
  // A value the element returns to the script (listed in its documentation).
  void addReturnValue(const Arg& record) { returnValues_.push_back(record); }

 private:
  uint32_t kind_;
  const char* description_;
  std::vector<Mark> marks_;
  std::vector<const char*> lines_;
  std::vector<Arg> returnValues_;
};

// The declaration of a definition of the units: its constructor names the
// element, its ports, description, picture and arguments; create checks the
// arguments of a placement and makes the component; makeDefaultInstance
// makes the one its documentation draws. The base is mlDef_Pictured unless
// a second argument names a unit's own base (itself on mlDef_Pictured). A
// definition that overrides more writes its class out in full, with
// ML_OVERRIDE_DEFAULT_INSTANCE and ML_OVERRIDE_CREATE.
#define ML_PICTURED_DEFINITION(Class, ...)                                           \
  class Class : public ML_PICTURED_BASE(__VA_ARGS__ __VA_OPT__(, ) mlDef_Pictured) { \
   public:                                                                           \
    explicit Class(stdError_Interface* errorSink);                                   \
    ML_OVERRIDE_DEFAULT_INSTANCE;                                                    \
    ML_OVERRIDE_CREATE;                                                              \
  }
#define ML_PICTURED_BASE(Base, ...) Base
