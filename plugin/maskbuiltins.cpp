// The definitions of the mask application's commands: annotations and
// reports ("mask" and "sim"), the runner's netlist commands and the
// component commands. Each calls the runner body of the same name.
#include "data/units.h"
#include "expr/exprarg_bodies.h"
#include "maskapp.h"

namespace {

using Arg = exprArgChecker::Arg;
using Def = exprArgChecker::sptGlbDef;

// Used for both ends of Arrow and of BezierArrow, so a change here alters four arguments at once.
const char* const kHeads = "None\tT\tOpen_Arrow\tClosed_Arrow\tReversed_Open\tReversed_Closed";
const char* const kTextPositions = "Center\tX0\tX1";
// Shared by view and btf. The runner counts these modes from one, so Logical is 1, GDSII 4 and CIF
// 5; exportMask uses 4 and 5 as plain numbers, and a new entry in front of them would break that
// match.
const char* const kViewModes = "Logical\tsim2D\tsim3D\tGDSII\tCIF";
const char* const kViewDocu = "None\tCompName\tUsedPorts\tAllPorts";
const char* const kDumpFilter = "Brantel dump format(*.btf)|*.btf";

// The group decides the prefix a script writes, "mask::" or "sim::", so one body can be defined
// under both, as Report is. capacity counts all arguments of the definition, including those a
// caller appends later.
template <bool (exprArgChecker::*Body)(exprValue&, exprValue*, exprWidthProfiles&, int32_t)>
Def* define(int32_t group, const char* name, uint32_t capacity) {
  return new Def(group, name, &exprArgChecker::bodyCallback<Body>, capacity);
}

// A position in length units that defaults to the origin. Region writes out its upper-right corner
// instead of using this, because that corner needs the default (1, 1).
Arg point(const char* name) { return Arg::makeArray(name, 1, 2, "0.0,0.0", btUnit::Length); }

// Marks an argument that may be left out and then reaches the body as undefined, so that the body
// can tell "not given" from a given value. The record is taken by value, so the caller's own copy
// keeps its flags.
Arg blank(Arg record) {
  record.optional = true;
  record.undefinedDefault = true;
  return record;
}

// The annotations are split over two groups: Info and BezierArrow belong to "sim", Arrow and
// Region to "mask". Moving one to the other group changes the name that scripts must use.
void registerAnnotations() {
  define<&exprArgChecker::Info>(groupSim, "Info", 1)->args.append(Arg::makeString("Text", "", 0));

  Def* arrow = define<&exprArgChecker::Arrow>(groupMask, "Arrow", 6);
  arrow->args.append(Arg::makeString("Description", "", 0));
  arrow->args.append(point("Left position"));
  arrow->args.append(Arg::makeList("Left side", "Open_Arrow", kHeads, 0));
  arrow->args.append(point("Right position"));
  arrow->args.append(Arg::makeList("Right side", "Open_Arrow", kHeads, 0));
  arrow->args.append(optionalArg(Arg::makeList("Text position", "Center", kTextPositions, 0)));

  // Each end has a direction after its position, so from the second position on the indexes differ
  // from those of Arrow: "Left side" is 2 there and 3 here.
  Def* bezier = define<&exprArgChecker::BezierArrow>(groupSim, "BezierArrow", 8);
  bezier->args.append(Arg::makeString("Description", "", 0));
  bezier->args.append(point("Left position"));
  bezier->args.append(point("Left direction"));
  bezier->args.append(Arg::makeList("Left side", "Open_Arrow", kHeads, 0));
  bezier->args.append(point("Right position"));
  bezier->args.append(point("Right direction"));
  bezier->args.append(Arg::makeList("Right side", "Open_Arrow", kHeads, 0));
  bezier->args.append(optionalArg(Arg::makeList("Text position", "Center", kTextPositions, 0)));

  Def* region = define<&exprArgChecker::Region>(groupMask, "Region", 4);
  region->args.append(point("Lower-left position"));
  // With the lower-left default at the origin, the two defaults span a region of one by one.
  region->args.append(Arg::makeArray("Upper-right position", 1, 2, "1.0,1.0", btUnit::Length));
  region->args.append(optionalArg(Arg::makeBoolean("Define boundary", 0, 0)));
  region->args.append(optionalArg(Arg::makeString("Define zoom", "", 0)));
}

// "Filename", "Description", the picture size, type and "Single boundary".
void reportArguments(Def* report, bool sizeOptional, const char* pictureDefault) {
  // Both Report commands run the same body, which reads its arguments by position. Building them
  // in one place keeps the six positions equal; only the optional size and the picture default may
  // differ.
  report->args.append(Arg::makeFilename("Filename", "report.html", "HTML report(*.html)|*.html|Java (*.java)|*.java"));
  report->args.append(Arg::makeString("Description", "Report", 0));
  Arg width = Arg::makeExpression("Picture width", 300, 0);
  Arg height = Arg::makeExpression("Picture height", 300, 0);
  // The size must be given for "mask::Report" and may be left out for "sim::Report"; its position
  // is the same either way.
  report->args.append(sizeOptional ? optionalArg(width) : width);
  report->args.append(sizeOptional ? optionalArg(height) : height);
  report->args.append(optionalArg(Arg::pictureFormat("Picture type", pictureDefault)));
  report->args.append(optionalArg(Arg::makeBoolean("Single boundary", 0, 0)));
}

void registerReports() {
  reportArguments(define<&exprArgChecker::Report>(groupMask, "Report", 6), false, "PNG");
  reportArguments(define<&exprArgChecker::Report>(groupSim, "Report", 6), true, nullptr);
  // One call sets one property. Value is a plain number for every property, so switches such as
  // Legend and sizes such as Width share the same argument.
  Def* option = define<&exprArgChecker::ReportOption>(groupSim, "ReportOption", 2);
  option->args.append(Arg::makeList("Property", "Legend",
                                    "Legend\tZoom\tComments\tSingleBoundary\tUseBlackLines\tWidth\tHeight\tUseMultiPage",
                                    0));
  option->args.append(Arg::makeExpression("Value", 0, 0));

  Def* animate = define<&exprArgChecker::Animate>(groupSim, "Animate", 5);
  animate->args.append(Arg::makeFilename("Filename", "animate.gif", "GIF file (*.gif)|*.gif"));
  animate->args.append(Arg::makeExpression("Picture width", 300, 0));
  animate->args.append(Arg::makeExpression("Picture height", 300, 0));
  // The delay is declared in seconds, unlike the picture sizes above, which carry no unit.
  animate->args.append(optionalArg(Arg::makeExpression("Delay ", 1, btUnit::Seconds)));
  animate->args.append(optionalArg(Arg::makeBoolean("Loop", 1, 0)));
}

void registerNetlistCommands() {
  // btf repeats the first three of these arguments behind its file name, so each stands one place
  // later there: the view mode is 0 here and 1 in btf. Keep the two lists in step, including their
  // defaults.
  Def* view = define<&exprArgChecker::view>(groupMask, "view", 4);
  view->args.append(optionalArg(Arg::makeList("View mode", "Logical", kViewModes, 0)));
  view->args.append(optionalArg(Arg::makeBoolean("View as Tree", 0, 0)));
  view->args.append(optionalArg(Arg::makeChoice("View docu", "None", kViewDocu, 0)));
  view->args.append(optionalArg(Arg::makeBoolean("View direct", 0, 0)));

  Def* netlist = define<&exprArgChecker::netlist>(groupMask, "netlist", 2);
  netlist->args.append(
      optionalArg(Arg::makeFilename("Filename", "export.netlist", "Brantel netlist(*.netlist)|*.netlist")));
  netlist->args.append(optionalArg(Arg::makeBoolean("View parameters", 0, 0)));

  Def* btf = define<&exprArgChecker::btf>(groupMask, "btf", 4);
  btf->args.append(Arg::makeFilename("Filename", "export.btf", kDumpFilter));
  btf->args.append(optionalArg(Arg::makeList("View mode", "Logical", kViewModes, 0)));
  btf->args.append(optionalArg(Arg::makeBoolean("View as Tree", 0, 0)));
  btf->args.append(optionalArg(Arg::makeChoice("View docu", "None", kViewDocu, 0)));

  // The default is 0, so a plain clearTV() empties the netlist and keeps the cross sections;
  // removing them has to be asked for.
  define<&exprArgChecker::clearTV>(groupMask, "clearTV", 1)
      ->args.append(optionalArg(Arg::makeBoolean("Delete Cross-sections", 0, 0)));
}

// "Element", "T", "W [-1..1]" and "Delete element" of the curve queries.
template <bool (exprArgChecker::*Body)(exprValue&, exprValue*, exprWidthProfiles&, int32_t)>
Def* curveQuery(const char* name) {
  // Room for five arguments although only four are appended here: the fifth is for getVector,
  // which adds its own to the returned definition.
  Def* query = define<Body>(groupMask, name, 5);
  query->args.append(Arg::makeExpression("Element", 0, 0));
  query->args.append(Arg::makeExpression("T", 0, 0));
  // Left out, W and the delete flag arrive undefined, so a short call gives just the element
  // number and T.
  query->args.append(blank(Arg::makeExpression("W [-1..1]", 0, 0)));
  query->args.append(blank(Arg::makeBoolean("Delete element", 0, 0)));
  return query;
}

void registerElementCommands() {
  Def* grid = define<&exprArgChecker::GridElement>(groupMask, "GridElement", 4);
  grid->args.append(Arg::makeExpression("Element", 0, 0));
  grid->args.append(Arg::makeExpression("Base n", 100, 0));
  // PathError and dAlpha are left out in different ways: dAlpha goes through blank and arrives
  // undefined, and gridSettings changes a setting only for an argument that holds a value.
  grid->args.append(optionalArg(Arg::makeExpression("PathError", 0.01, btUnit::Length)));
  grid->args.append(blank(Arg::makeExpression("dAlpha", 0.1, btUnit::Degree)));

  Def* range = define<&exprArgChecker::RangeElement>(groupMask, "RangeElement", 3);
  range->args.append(Arg::makeExpression("Element", 0, 0));
  // Each end is blank on its own, so a script may set only the start or only the end of the range.
  range->args.append(blank(Arg::makeExpression("T-start", 0, 0)));
  range->args.append(blank(Arg::makeExpression("T-end", 1, 0)));

  curveQuery<&exprArgChecker::getRadius>("getRadius");
  curveQuery<&exprArgChecker::getStretching>("getStretching");
  curveQuery<&exprArgChecker::getPathLength>("getPathLength");
  // The property comes last, so that indexes 0 to 3 mean the same in all four queries. The list
  // holds seven local properties and then the same seven as Global_ ones in the same order:
  // counted from 0, Location is 4 and Global_Location 11. A new property belongs in both halves,
  // or this distance of seven is lost.
  curveQuery<&exprArgChecker::getVector>("getVector")
      ->args.append(Arg::makeList("Vector property", "UnitDirection",
                                  "UnitDirection\tDirection\tUnitNormal\tNormal\tLocation\tDerivative_2nd\t"
                                  "Derivative_3nd\tGlobal_UnitDirection\tGlobal_Direction\tGlobal_UnitNormal\t"
                                  "Global_Normal\tGlobal_Location\tGlobal_Derivative_2nd\tGlobal_Derivative_3nd",
                                  0));
  define<&exprArgChecker::delElement>(groupMask, "delElement", 1)->args.append(Arg::makeExpression("Element", 0, 0));

  Def* doc = define<&exprArgChecker::docElement>(groupMask, "docElement", 4);
  doc->args.append(Arg::makeExpression("Element", 0, 0));
  doc->args.append(optionalArg(Arg::makeExpression("Points", 100, 0)));
  // Undefined when left out, which separates "no file, use the current output" from a file name
  // that was given.
  doc->args.append(blank(Arg::makeString("Filename", "", 0)));
  doc->args.append(optionalArg(Arg::makeBoolean("Full docu", 1, 0)));

  Def* save = define<&exprArgChecker::saveCurve>(groupMask, "saveCurve", 5);
  save->args.append(Arg::makeExpression("Element", 0, 0));
  save->args.append(Arg::makeFilename("Curve file", "", "*.crv"));
  save->args.append(Arg::makeList("Type", "Parabolic", "None\tParabolic\tBezier\tDual", 0));
  // Accuracy and W are blank, so saveCurve can see whether a script set them; the element, file
  // and type have to be given.
  save->args.append(blank(Arg::makeExpression("Accuracy", 0.001, 0)));
  save->args.append(blank(Arg::makeExpression("W [-1..1]", 0, 0)));

  Def* table = define<&exprArgChecker::showElementTable>(groupMask, "showElementTable", 5);
  table->args.append(Arg::makeFilename("File", "function.html", "HTML report(*.html)|*.html"));
  table->args.append(Arg::textFormat("Format"));
  table->args.append(Arg::makeBoolean("Build in elements", 1, 0));
  table->args.append(Arg::makeBoolean("All elements", 0, 0));
  // The only argument of this command that may be left out; the format and both element switches
  // are required.
  table->args.append(blank(Arg::pictureFormat("Picture type")));
}

}  // namespace

// Every call creates new definitions with new, so it belongs to the once-per-process registration
// and not to each runner.
void registerMaskCommandBuiltins() {
  registerAnnotations();
  registerReports();
  registerNetlistCommands();
  registerElementCommands();
}
