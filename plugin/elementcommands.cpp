// The runner's commands on one component of the netlist: curve queries,
// deletion, discretisation, parameter range and saved curve fits.
#include <cmath>
#include <complex>
#include <memory>
#include <string>

#include "data/messagelevels.h"
#include "data/userfiles.h"
#include "data/stderror.h"
#include "data/txtreadyoutputs.h"
#include "expr/exprarg_bodies.h"
#include "maskapp.h"
#include "netlist/netobj.h"
#include "num/curve.h"

namespace {

using builtinArgs::at;
using builtinArgs::integer;
using builtinArgs::real;

// What an element's points write, passed on to the target in pieces; before
// each piece the run's stop is asked, and a stopped run ends the call there
// (a point count of millions would otherwise write on long past the time-out).
class pieceStream : public txtStringOutputStream {
 public:
  // A piece goes out once it holds at least this many bytes. The length is tested after a text is
  // appended, so a piece can be longer by part of its last text; the extra 1024 asked for in the
  // constructor leaves room for that.
  static constexpr size_t kPiece = 64 * 1024;
  pieceStream(txtOutput& target, const exprRunnerBase& runner)
      : txtStringOutputStream(kPiece + 1024), target_(target), runner_(runner) {}
  void writeText(const char* text) override {
    append(text);
    if (length() >= kPiece) pass();
  }
  // Sends what has gathered and empties the buffer for the next piece. The stop is asked first, so
  // a stopped run writes nothing of the waiting piece. writeText calls this only at the threshold;
  // whoever writes the points has to call it once more at the end for the remainder.
  void pass() {
    if (runner_.runStopRequested()) TR2L_RAISE_SILENT("docElement stopped");
    target_.write(text(), length());
    rewind();
  }

 private:
  // Both are references: the target and the runner must outlive the stream.
  txtOutput& target_;
  const exprRunnerBase& runner_;
};

// The order of the bases matters: pieceStream is built first, and the text output then gets this
// same object as the target it writes to.
class pieceOutput : public pieceStream, public txtTextOutputNoTab {
 public:
  pieceOutput(txtOutput& target, const exprRunnerBase& runner) : pieceStream(target, runner), txtTextOutputNoTab(this) {}
  using txtOutput::writeText;
};

constexpr int32_t kMaxDocPoints = 1000000;

// Argument i when given and defined.
bool given(const exprValue* args, int32_t count, int32_t i) { return i < count && at(args, count, i).hasData(); }

// The component an "Element" argument names; null for an invalid index.
mlNetlistObj* componentArg(mlNetwork& network, const exprValue* args, int32_t count, int32_t& number) {
  // number is set even when the answer is null; the callers need it afterwards for
  // deleteComponent, setPort and the like.
  number = integer(args, count, 0);
  return network.componentAt(number);
}

enum class CurveQuery { radius, stretching, pathLength };

// The unit vector of v, v itself when it is (almost) zero.
shapePoint unitOf(const shapePoint& v, double limit) {
  const double length = std::hypot(v.x, v.y);
  // The limit keeps a vanishing length out of the division.
  return length <= limit ? v : shapePoint{v.x / length, v.y / length};
}

// What "Vector property" p (modulo 7) takes from the curve at t.
shapePoint curveVector(const btCurve& curve, double t, int32_t p) {
  shapePoint pos, d1, d2, d3;
  curve.evaluate(t, &pos, &d1, &d2, &d3);
  // p must not be negative: % keeps the sign in C++, so -1 would give -1 and land in the default
  // case. getVector turns negative numbers into 0 before the call. 9 gives 2, the unit normal.
  switch (p % 7) {
    case 0: return unitOf(d1, 1e-15);
    case 1: return d1;
    case 2: {
      const double length = std::hypot(d1.x, d1.y);
      // The tangent turned a quarter turn to the left and scaled to length 1: d1 = (3, 4) has
      // length 5 and gives (-0.8, 0.6). Without a direction the answer is the zero vector, where
      // case 0 returns d1 as it is.
      return length < 1e-100 ? shapePoint{0.0, 0.0} : shapePoint{-d1.y / length, d1.x / length};
    }
    // The same normal with the length of d1 kept: (3, 4) gives (-4, 3).
    case 3: return {-d1.y, d1.x};
    case 4: return pos;
    case 5: return d2;
    default: return d3;
  }
}

// The component's placement: the frame of its input port's node when that
// is absolute, else the identity.
affineTransform placementOf(mlNetwork& network, mlNetlistObj& component, int32_t number) {
  const int32_t node = network.setPort(number, component.inputPort(), false, false);
  // A node number of 0 or less means there is no node to take a frame from.
  if (node <= 0) return affineTransform();
  int32_t state = mlNetwork::stateNone;
  const affineTransform frame = network.nodeTransform(node, state);
  return state == mlNetwork::stateAbsolute ? frame : affineTransform();
}

}  // namespace

namespace {

// One body for the three curve queries: the value at "T" of the curve at
// "W [-1..1]"; "Delete element" deletes the component afterwards.
bool curveQuery(mlNetwork& network, exprValue& result, const exprValue* args, int32_t count, CurveQuery query) {
  // Set before anything can fail, so an invalid index or a missing curve answers 0.
  result = exprValue(0.0);
  int32_t number = 0;
  mlNetlistObj* component = componentArg(network, args, count, number);
  if (!component) return true;
  // The arguments are element, T, W and the delete flag, so W at index 2 is needed here before T
  // at index 1.
  const ccRefPtr<btCurve> curve = component->makeCurve(real(args, count, 2), &network, number);
  if (curve) {
    const double t = real(args, count, 1);
    switch (query) {
      case CurveQuery::radius: result = exprValue(curve->curvatureRadius(t)); break;
      case CurveQuery::stretching: result = exprValue(curve->speed(t)); break;
      case CurveQuery::pathLength: result = exprValue(curve->length(t)); break;
    }
  }
  // Deletion comes last because the curve was made from the component, and it happens even when no
  // curve came out. The component pointer must not be used after it.
  if (given(args, count, 3) && at(args, count, 3).isTrue()) network.deleteComponent(number);
  return true;
}

}  // namespace

bool exprRunnerMaskApp::getRadius(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  return curveQuery(net(), result, args, count, CurveQuery::radius);
}

bool exprRunnerMaskApp::getStretching(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  return curveQuery(net(), result, args, count, CurveQuery::stretching);
}

bool exprRunnerMaskApp::getPathLength(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  return curveQuery(net(), result, args, count, CurveQuery::pathLength);
}

bool exprRunnerMaskApp::getVector(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  result = exprValue(0.0);
  int32_t number = 0;
  mlNetlistObj* component = componentArg(net(), args, count, number);
  if (!component) return true;
  const ccRefPtr<btCurve> curve = component->makeCurve(real(args, count, 2), &net(), number);
  if (curve) {
    const int32_t property = integer(args, count, 4);
    shapePoint v = curveVector(*curve, real(args, count, 1), property < 0 ? 0 : property);
    // From 7 on the same seven properties are meant in placed form: 4 is the position as the curve
    // gives it, 11 (11 % 7 = 4) the position after the placement.
    if (property >= 7) {
      // The global location is placed; directions, normals and derivatives
      // are only turned with the component.
      const affineTransform placement = placementOf(net(), *component, number);
      v = property % 7 == 4 ? placement.map(v) : placement.linearPart().map(v);
    }
    // A vector travels as one complex value, x in the real part and y in the imaginary part.
    result = exprValue(std::complex<double>(v.x, v.y), "");
  }
  // Only now may the component go: the placement above still needed it.
  if (given(args, count, 3) && at(args, count, 3).isTrue()) net().deleteComponent(number);
  return true;
}

bool exprRunnerMaskApp::delElement(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  result = exprValue(0.0);
  int32_t number = 0;
  if (componentArg(net(), args, count, number)) net().deleteComponent(number);
  return true;
}

bool exprRunnerMaskApp::GridElement(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  int32_t number = 0;
  mlNetlistObj* component = componentArg(net(), args, count, number);
  if (!component) return true;
  shapeSettings grid = gridSettings(at(args, count, 2), at(args, count, 3));
  // Set after gridSettings, whose result is a whole settings object, so that the count asked for
  // here is the one that stays. The assignment below replaces all of the component's earlier
  // settings.
  grid.count = integer(args, count, 1);
  component->settings = grid;
  return true;
}

bool exprRunnerMaskApp::RangeElement(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  int32_t number = 0;
  mlNetlistObj* component = componentArg(net(), args, count, number);
  if (!component) return true;
  // A missing or undefined end takes the full range, 0 to 1.
  const double t0 = given(args, count, 1) ? real(args, count, 1) : 0.0;
  const double t1 = given(args, count, 2) ? real(args, count, 2) : 1.0;
  component->t0 = t0;
  component->t1 = t1;
  const affineTransform atStart = component->transformAt(t0, 0);
  const affineTransform atEnd = component->transformAt(t1, 0);
  const int32_t input = net().setPort(number, component->inputPort(), true, false);
  // The range is already stored at this point; without an input node only the links to the tin and
  // tout nodes are left out.
  if (input <= 0) return true;
  // A port of its own is set only for an end that was moved: the range 0 to 0.5 sets tout and no
  // tin. Each is tied to the input node by the transform at its parameter. The tolerance keeps
  // rounding noise from counting as a move.
  if (std::fabs(t0) > 1e-12) {
    const int32_t tin = net().setPort(number, mlPortCode("tin"), true, false);
    if (tin > 0) net().relateNodes(input, tin, atStart, currentPosition);
  }
  if (std::fabs(t1 - 1.0) > 1e-12) {
    const int32_t tout = net().setPort(number, mlPortCode("tout"), true, false);
    if (tout > 0) net().relateNodes(input, tout, atEnd, currentPosition);
  }
  return true;
}

bool exprRunnerMaskApp::saveCurve(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  // The result stays 0 on every path; failures show only as a runtime error or a warning.
  result = exprValue(0.0);
  int32_t number = 0;
  mlNetlistObj* component = componentArg(net(), args, count, number);
  if (!component) {
    runtimeError("Element does not exist.");
    return true;
  }
  const double accuracy = given(args, count, 3) ? real(args, count, 3) : 0.001;
  const ccRefPtr<btCurve> curve = component->makeCurve(given(args, count, 4) ? real(args, count, 4) : 0.0, &net(),
                                                       number);
  if (!curve) {
    runtimeError("Could not obtain a curve at this W-position.");
    return true;
  }
  // "None", "Parabolic", "Bezier", "Dual": nothing, the parabolic fit, the
  // Bezier fit, both in one file.
  const int32_t kind = integer(args, count, 2);
  // Tested after the component and the curve, so kind 0 writes no file but still reports a missing
  // element or curve.
  if (kind < 1 || kind > 3) return true;
  const strLabelSize<768> name = builtinArgs::text(args, count, 1);
  // A range error from saving becomes a warning and the run goes on; other exceptions pass through
  // to the caller.
  try {
    curve->saveFits(name.c_str(), kind, accuracy);
  } catch (stdError_Range) {
    warning((std::string("saveCurve: could not write ") + name.c_str()).c_str());
  }
  return true;
}

bool exprRunnerMaskApp::docElement(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  int32_t number = 0;
  mlNetlistObj* component = componentArg(net(), args, count, number);
  if (!component) {
    message(msgHint, "No element data to report on", 0);
    return true;
  }
  std::unique_ptr<txtFileOutput> file;
  if (given(args, count, 2)) {
    const strLabelSize<768> name = builtinArgs::text(args, count, 2);
    // The name is checked before the file object is made. A refused name is the one case here that
    // returns false; a missing component or a failed expansion returns true.
    if (const std::string refusal = fileNameRefusal(name.c_str(), resultTextSize); !refusal.empty()) {
      runtimeError(("docElement: " + refusal).c_str());
      return false;
    }
    file = std::make_unique<txtFileOutput>(name.c_str(), "w");
  }
  // Held in a local so that the output stays referenced while the plain pointer below is in use.
  ccRefOutput current = currentOutput();
  txtOutput* out = file ? file.get() : current.get();
  if (!out) return true;
  shapeSettings grid;
  // The count is of steps, so the heading shows one more: 100 steps are reported as 101 points.
  grid.count = count >= 2 ? integer(args, count, 1) : 100;
  if (grid.count > kMaxDocPoints) {
    // The points are sampled before any is written: a count of millions would
    // hold the run long past its time-out.
    warning(("docElement: " + std::to_string(grid.count) + " points asked, " + std::to_string(kMaxDocPoints) +
             " written at most")
                .c_str());
    grid.count = kMaxDocPoints;
  }
  grid.layer = 0;
  // The component is expanded into a mask of its own, which is gone when the command returns.
  btMask scratch(32);
  if (!component->expandIntoMask(&net(), scratch, number, genHost)) {
    message(msgHint, "Fail on element data", 0);
    return true;
  }
  const bool full = given(args, count, 3) && at(args, count, 3).isTrue();
  if (full) {
    out->printf("== Component\t%05d\n== # points\t%d\n=========================================\n", number,
                grid.count + 1);
    net().printComponents(*out, number, true);
  }
  for (auto* node = scratch.tree().first(); node; node = node->next) {
    btMaskElement* element = node->value.get();
    if (!element) continue;
    if (full) {
      // Written before the settings are exchanged below, so the description shows the element with
      // its own settings and not with the sampling grid.
      element->write(*out);
      out->newLine();
    }
    // A copy, since setSettings replaces what the element holds; it is put back on the normal path
    // and on the exception path.
    const shapeSettings own = element->settings;
    element->setSettings(grid);
    // Made anew for each element, so no points of one element wait in the buffer when the next
    // begins.
    pieceOutput points(*out, *this);
    try {
      element->writePoints(points);
      // Sends the last piece, which is usually below the threshold. For an element with few points
      // this is the only write, and also the only time the stop is asked.
      points.pass();
    } catch (...) {
      // A stopped run comes through here too: the settings go back first, then the same exception
      // travels on.
      element->setSettings(own);
      throw;
    }
    element->setSettings(own);
    out->newLine();
  }
  // Only a file opened here is closed; the current output belongs to the runner and stays open.
  if (file) file->close();
  return true;
}
