/*
 * Runs mask scripts on top of the general script runner: it registers the mask functions, owns the
 * numbering of cross sections and layers, and gathers the errors of a run. Errors from messages,
 * the network and failed placements meet in noteRunError, which marks the run as failed, keeps the
 * first known line and prints the text. Annotation and report calls pass on to settings_, without
 * the width profiles. AddLayer and AddGrid draw automatic layer numbers from the same counter. The
 * constructor registers the functions before any script can use them.
 */
#include "maskapp.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "data/messagelevels.h"
#include "data/units.h"
#include "expr/exprarg.h"
#include "expr/builtinargs.h"
#include "platform/angles.h"

namespace {

// Tab-separated choices for the script. They must keep the order of the names in
// attributePosition, where the place in the list selects the attribute.
const char* const kAttributeNames = "dAlpha\tdPath\tGridX\tGridY";
// Begins with a line break and a semicolon, so that it stands apart from whatever the script's
// last line ends with.
const char* const kViewEpilogue = "\n;mask::view(Logical,true,UsedPorts);\n";

// The position of an attribute argument: its number, or its name's place
// in the list; -1 for a name not in it.
int32_t attributePosition(const exprValue& value) {
  // Any value that is not text is taken as a number without a range check; CSattr does that check.
  if (value.elementType() != resultText) return value.asInt();
  const std::string name = value.asText().c_str();
  const char* names[] = {"dAlpha", "dPath", "GridX", "GridY"};
  // The comparison respects case, so "gridx" is not found and gives -1.
  for (int32_t i = 0; i < 4; ++i)
    if (name == names[i]) return i;
  return -1;
}


}  // namespace

shapeSettings gridSettings(const exprValue& pathError, const exprValue& angleStep) {
  shapeSettings grid;
  // A tolerance counts only when its flag is set. An undefined argument leaves both flag and value
  // at their defaults, so the grid can be ruled by path, by angle, by both or by neither.
  if (pathError.hasData()) {
    grid.pathStep = pathError.asDouble();
    grid.flags |= shapeSettings::byPath;
  }
  if (angleStep.hasData()) {
    // The script gives degrees and the grid holds radians: 0.1 becomes about 0.001745.
    grid.angleStep = lom::DegreesToRadians(angleStep.asDouble());
    grid.flags |= shapeSettings::byAngle;
  }
  return grid;
}

void registerMaskAppBuiltins() {
  // The initializer of a static local runs once per process, even with several runners or threads,
  // so the functions are not registered again for each runner.
  static const bool registered = [] {
    using Arg = exprArgChecker::Arg;
    // In these three definitions the last number equals the count of arguments appended below.
    auto* attr = new exprArgChecker::sptGlbDef(groupMask, "CSattr",
                                               &exprArgChecker::bodyCallback<&exprArgChecker::CSattr>, 2);
    attr->args.append(Arg::makeList("Attribute", "dAlpha", kAttributeNames, 0));
    attr->args.append(Arg::makeExpression("Value", 0.1, 0));

    auto* grid =
        new maskgen_sptGlbDef(groupMask, "AddGrid", &exprArgChecker::bodyCallback<&exprArgChecker::AddGrid>, 3);
    grid->args.append(Arg::makeExpression("Layer", 1, 0));
    grid->args.append(optionalArg(Arg::makeExpression("PathError", 0.001, btUnit::Length)));
    grid->args.append(optionalUndefinedArg(Arg::makeExpression("dAlpha", 0.1, btUnit::Degree)));

    // The order of the appended arguments is the index AddLayer reads: name 0, layer 1, colour 2,
    // visible 3, filled 4. A new argument belongs at the end, or the body must change with it.
    auto* layer =
        new maskgen_sptGlbDef(groupMask, "AddLayer", &exprArgChecker::bodyCallback<&exprArgChecker::AddLayer>, 5);
    layer->args.append(Arg::makeString("Name", "gds", 0));
    layer->args.append(Arg::makeExpression("Layer", 1, 0));
    layer->args.append(optionalArg(Arg::makeColor("Color", 0xFFFFFFu)));
    layer->args.append(optionalArg(Arg::makeBoolean("Visible", 1, 0)));
    layer->args.append(optionalArg(Arg::makeBoolean("Filled", 0, 0)));
    registerMaskAppCommands();
    registerMaskCommandBuiltins();
    return true;
  }();
  (void)registered;
}

exprRunnerMaskApp::exprRunnerMaskApp(const ccRefOutput& output, btMask* mask, int32_t codeSize, bool autoView)
    : mlScriptRunner(output, codeSize),
      exprBtMaskSettings(mask ? &mask->events() : nullptr, mask),
      mask_(mask),
      autoView_(autoView),
      settings_(mask, mask ? &mask->events() : nullptr) {
  registerMaskAppBuiltins();
  // Made before a script can add its own, so these two take the first two cross-section numbers.
  // With a mask, each is entered as a layer as well.
  createCrossSection("_bt_hidden", crossSectionPlain, true);
  createCrossSection("_bt_connection", crossSectionPlain, true);
  if (mask_) mask_->setLayerTableInUse(false);
}

bool exprRunnerMaskApp::createCrossSection(const char* name, int32_t kind, bool enterAsLayer) {
  // The number is used up even when the kind turns out to be invalid, so the sequence may have
  // gaps but no repeats.
  const int32_t number = nextCrossSection_++;
  const char* text = name ? name : "";
  std::unique_ptr<mlCS_Def> made;
  switch (kind) {
    case crossSectionPlain: made = std::make_unique<mlCS_Def>(text, number); break;
    case crossSectionFilter: made = std::make_unique<mlCS_filter>(text, filterCapacity, number); break;
    case crossSectionMaskFile: made = std::make_unique<mlCS_mask>(text, number); break;
    default:
      // The message may throw for a level that stops the statement; the false below serves the
      // case where it returns.
      message(msgError, "Invalid cross section template", 0);
      return false;
  }
  // Ownership moves to the runner here and made is empty afterwards, so the layer below takes its
  // name from kept.
  mlCS_Def* kept = adoptCrossSection(std::move(made));
  // The layer carries the same number as its cross section.
  if (mask_ && enterAsLayer) mask_->addLayer(btMaskLayer(kept->name.c_str(), number, false), true);
  return true;
}

mlCS_Def* exprRunnerMaskApp::currentCrossSectionForEdit() {
  // The runner owns every cross section but the default one.
  const mlCS_Def* current = currentCrossSection();
  // The default cross section is not open to editing, so CSattr and AddGrid do nothing while it is
  // the current one.
  if (!current || current == &defaultCrossSection()) return nullptr;
  return const_cast<mlCS_Def*>(current);
}

btMask& exprRunnerMaskApp::netlistToMask(int32_t viewMode, bool asTree, int32_t labelLevel, gui_BaseHook* console) {
  // Needs a mask, as the pointer is not tested. The old elements go first, so showing the netlist
  // again replaces the picture and does not add to it.
  mask_->clearElements();
  mask_->releaseOtherRunner(this);
  lastViewMode_ = viewMode;
  return net().expandToMask(*mask_, viewMode, asTree, labelLevel, console);
}

int32_t exprRunnerMaskApp::elementDefinitionNumber(const char* name) const {
  // The base answers 0 for an unknown name. Only then is the error reported, and 0 is still
  // returned.
  const int32_t number = mlScriptRunner::elementDefinitionNumber(name);
  if (number != 0) return number;
  const std::string text = unknownElementText(name);
  // A message of the compile (the sources' message sink, not the runner's
  // state), and an error of the run: the statement places nothing.
  auto* self = const_cast<exprRunnerMaskApp*>(this);
  self->message(msgIgnored, text.c_str(), static_cast<int32_t>(currentPosition));
  self->noteRunError(text.c_str(), currentPosition);
  return 0;
}

int32_t exprRunnerMaskApp::runtimeError(const char* text) {
  static constexpr std::string_view kPrefix = "Runtime error: ";
  // Null or empty text gets a placeholder. The loop then strips every leading prefix, so "Runtime
  // error: Runtime error: x" prints x after a single prefix.
  std::string_view message = text && *text ? text : "-unknown-";
  while (message.starts_with(kPrefix)) message.remove_prefix(kPrefix.size());
  constexpr uint32_t kWrittenErrors = 20;  // as the runner's other errors
  // Errors past the twentieth are no longer printed, but addError below still counts them.
  if (errorCount() < kWrittenErrors)
    if (txtOutput* out = errorOutput().get()) {
      std::string trace;
      callTrace(trace, 0xFFFFFFFFu);  // from the current position
      out->printf("Runtime error%s%.*s\n", trace.c_str(), static_cast<int>(message.size()), message.data());
    }
  addError(currentPosition);
  return 0;
}

void exprRunnerMaskApp::noteRunError(const char* text, uint32_t position) {
  // Trailing line breaks are removed because the printing adds one. Text made of nothing else is
  // dropped and does not mark the run as failed.
  std::string line = text ? text : "";
  while (!line.empty() && line.back() == '\n') line.pop_back();
  if (line.empty()) return;
  // Keeps the line of the first error with a known position. Position 0 means none, so an error
  // without one leaves the place free for a later error.
  if (runErrorLine_ == 0 && position != 0) runErrorLine_ = static_cast<int32_t>(exprSrcPosition::unpack(position).line);
  // Set even when there is no output to print to.
  runErrors_ = true;
  if (txtOutput* out = errorOutput().get()) out->printf("%s\n", line.c_str());
}

void exprRunnerMaskApp::message(int32_t level, const char* text, int32_t position) {
  // Noted first: a level that stops the statement throws from the base.
  if (level > msgWarningBandTop) noteRunError(text, static_cast<uint32_t>(position));
  mlScriptRunner::message(level, text, position);
}

void exprRunnerMaskApp::warning(const char* text) {
  mlScriptRunner::warning(text);
  // While writingFile_ is set, a warning counts as an error of the run too.
  if (writingFile_) noteRunError(text, currentPosition);
}

void exprRunnerMaskApp::networkMessage(int32_t level, const char* text, int32_t position) {
  // Messages above the warning band are noted at once. Lower ones are kept only during a
  // placement, where placeElement decides about them, and are dropped otherwise.
  if (level > msgWarningBandTop) noteRunError(text, static_cast<uint32_t>(position));
  else if (placing_) placementMessages_.emplace_back(text ? text : "", position);
}

void exprRunnerMaskApp::compileError(const char* text) {
  const std::string line = errorPrefix(-1) + ": " + (text ? text : "");
  // The same text at the same position as the last error is counted but not printed twice. Only
  // the last one is remembered, so A, B, A prints three lines. With no errors on record the text
  // is printed in any case.
  if (hasErrors() && currentPosition == lastCompileErrorPosition_ && line == lastCompileError_) {
    addError(currentPosition);
    return;
  }
  lastCompileError_ = line;
  lastCompileErrorPosition_ = currentPosition;
  evaluationError(line.c_str());
}

mlNetlistObj* exprRunnerMaskApp::placeElement(const mlElmDef* definition, exprValue* arguments,
                                              exprWidthProfiles& profiles, int32_t count, exprValue& result,
                                              uint32_t position) {
  // A null definition places nothing and adds no message of its own.
  if (!definition) return nullptr;
  // From here networkMessage collects the lower messages; the list is emptied first so that none
  // from an earlier placement remains.
  placing_ = true;
  placementMessages_.clear();
  mlNetlistObj* placed = nullptr;
  try {
    placed = mlScriptRunner::placeElement(definition, arguments, profiles, count, result, position);
  } catch (...) {
    // The flag must be reset on an exception too, or later messages would be collected as if a
    // placement were still running.
    placing_ = false;
    throw;
  }
  placing_ = false;
  // With no element placed, the collected messages explain why and become errors of the run. After
  // a successful placement they are discarded.
  if (!placed)
    for (const auto& [text, at] : placementMessages_) noteRunError(text.c_str(), static_cast<uint32_t>(at));
  placementMessages_.clear();
  return placed;
}

const char* exprRunnerMaskApp::scriptSuffix() { return autoView_ ? kViewEpilogue : nullptr; }

bool exprRunnerMaskApp::Info(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  return settings_.Info(result, args, count);
}

bool exprRunnerMaskApp::Arrow(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  return settings_.Arrow(result, args, count);
}

bool exprRunnerMaskApp::BezierArrow(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  return settings_.BezierArrow(result, args, count);
}

bool exprRunnerMaskApp::Region(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  return settings_.Region(result, args, count);
}

bool exprRunnerMaskApp::ReportOption(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  return settings_.ReportOption(result, args, count);
}

bool exprRunnerMaskApp::Animate(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  // The runner passes itself as the receiver of the warning.
  return settings_.Animate(result, args, count, *this);
}

bool exprRunnerMaskApp::Report(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  const gui_BaseHook::Color hookColour = colorValue();
  const btColor background{hookColour.red, hookColour.green, hookColour.blue};
  // Answers false for a layer without an entry in the colour table and leaves colour untouched.
  const maskLayerColours colours = [](int32_t layer, btColor& colour) {
    maskLayerColor entry;
    if (!maskLayerColors().find(static_cast<uint32_t>(layer), entry)) return false;
    colour = btColor{entry.red, entry.green, entry.blue};
    return true;
  };
  // The whole report runs inside whileWritingFile; the captured references stay valid because the
  // lambda is used within this call.
  return whileWritingFile([&] { return settings_.Report(result, args, count, colours, background); });
}

bool exprRunnerMaskApp::CSattr(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  mlCS_Def* current = currentCrossSectionForEdit();
  // Without an editable cross section or both arguments the call is ignored and still returns
  // true.
  if (!current || !args || count < 2) return true;
  const int32_t position = attributePosition(args[0]);
  // Places count from 0 and attributes from 1: "GridX", or the number 2, sets attribute 3. The -1
  // of an unknown name fails the test and changes nothing.
  if (position >= 0 && position <= 3) current->setAttribute(position + 1, args[1].asDouble());
  return true;
}

// The next automatic layer number: never one a layer of the run has.
int32_t exprRunnerMaskApp::automaticLayer() {
  while (layersInUse_.count(nextLayer_) != 0) ++nextLayer_;
  return nextLayer_++;
}

bool exprRunnerMaskApp::AddLayer(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  result = exprValue(0.0);
  maskLayerColor color{255, 255, 255, 1};
  bool visible = true;
  // Filled stays on when the call has fewer than five arguments.
  if (count > 4) color.filled = builtinArg(args, count, 4).asInt() != 0 ? 1 : 0;
  if (builtinArgDefined(args, count, 3)) visible = builtinArg(args, count, 3).asInt() != 0;
  builtinArgColour(builtinArg(args, count, 2), color.red, color.green, color.blue);
  int32_t number = builtinArgDefined(args, count, 1) ? builtinArg(args, count, 1).asInt() : -1;
  // The counter moves up to the given number, not past it; automaticLayer skips it because it is
  // entered in layersInUse_. With the counter at 1, layer 10 moves it to 10, and the next
  // automatic layer is 11.
  if (number > nextLayer_) nextLayer_ = number;
  // Here -1 stands for no number, so a script that passes -1 also gets an automatic layer.
  number = number == -1 ? automaticLayer() : number;
  layersInUse_.insert(number);
  const strLabelSize<768> name = builtinArg(args, count, 0).asText();
  addLayer(btMaskLayer(name.c_str(), number, true), color, visible);
  result = exprValue(number);
  return true;
}

bool exprRunnerMaskApp::AddGrid(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  mlCS_Def* current = currentCrossSectionForEdit();
  // Tested before a layer number is drawn, so an ignored call uses none up.
  if (!current || count < 1) return true;
  shapeSettings grid = gridSettings(builtinArg(args, count, 1), builtinArg(args, count, 2));
  if (builtinArgDefined(args, count, 0)) {
    grid.layer = builtinArg(args, count, 0).asInt();
  } else {
    // automaticLayer has already moved the counter past this number, so the next automatic layer
    // differs.
    grid.layer = automaticLayer();
  }
  current->addLayerSettings(grid, {});
  return true;
}
