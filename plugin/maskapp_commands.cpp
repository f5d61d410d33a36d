// The mask application's export, cross-section and slicer commands:
// "mask::gdsii", "mask::cif", "mask::msk", "mask::lomira", "mask::CScreate",
// "mask::CSadd", "mask::CSselect" and "mask::Slicer".
#include <cmath>
#include <cstdio>
#include <complex>
#include <numbers>
#include <string>

#include "data/messagelevels.h"
#include "data/units.h"
#include "data/userfiles.h"
#include "expr/builtinargs.h"
#include "mask/maskfiles.h"
#include "maskapp.h"

namespace {

using Arg = exprArgRecord;

// CScreate passes the entry's position on as the cross-section kind, so the order must follow
// CrossSectionKind: virtual is 0 (plain), filter is 1, maskfile is 2.
constexpr const char* kTemplates = "virtual\tfilter\tmaskfile";
constexpr const char* kNoSlices =
    "No slices found. Please check your Material / Cross-section settings (maskfile vs virtual?).\n"
    "Nothing to be send to Quarrystep.\n";
constexpr const char* kNoViewer = "Could not connect to Quarrystep.\n";

// A layer set that is left out stays undefined, so readLayerSet adds nothing and exportMask hands
// the writer no filter.
Arg layerSet() { return optionalUndefinedArg(Arg::makeArray("Layer set", 0, 100, "", 0)); }

// The runner body is a template argument, so each command gets its own instance of bodyCallback.
// count must equal the number of arguments the caller then appends, for example 3 for "cif".
template <bool (exprArgChecker::*Body)(exprValue&, exprValue*, exprWidthProfiles&, int32_t)>
maskgen_sptGlbDef* command(const char* name, uint32_t count) {
  return new maskgen_sptGlbDef(groupMask, name, &exprArgChecker::bodyCallback<Body>, count);
}

// The layers of a "Layer set" argument: each element of an array, a single
// number, nothing for an undefined value.
void readLayerSet(const exprValue& value, ccVarArray<uint32_t>& layers) {
  // An undefined value leaves the list empty, which exportMask turns into "no filter" and not into
  // "no layers".
  if (!value.hasData()) return;
  for (uint32_t i = 0; i < value.elementCount(); ++i)
    layers.append(static_cast<uint32_t>(value.element(i).asInt()));
}

// The text is expanded in a local buffer and returned as a string of its own. The export commands
// take its c_str() inside their call of exportMask, so the temporary string lives until the export
// has ended.
std::string expandedPath(const exprValue& value) {
  char path[userPathSize];
  expandUserPath(value.asText().c_str(), path, sizeof path);
  return path;
}

// Every text of an export is a message of the run; the failures (level 200)
// are kept as the run's export failures instead, which reach the host once
// after the run while the script goes on.
class exportErrors : public stdError_Interface {
 public:
  // Keeps only a reference, so an object must not outlive its runner. exportMask makes one on its
  // stack for each export.
  explicit exportErrors(exprRunnerMaskApp& runner) : runner_(runner) {}
  void message(int32_t level, const char* text, int32_t) override {
    // A failure is noted at the script position of the running command. Anything lower goes on
    // with position 0, which names no place in the script, and the writer's own position is
    // dropped in both cases.
    if (level >= msgFailure) {
      runner_.noteExportFailure(text);
    } else {
      runner_.message(level, text, 0);
    }
  }

 private:
  exprRunnerMaskApp& runner_;
};

}  // namespace

// The order in which arguments are appended is the index by which the bodies read them. For "cif"
// the file name is 0, the version 1 and the layer set 2; moving one here means changing the
// builtinArg calls as well.
void registerMaskAppCommands() {
  auto* gds = command<&exprArgChecker::gdsii>("gdsii", 2);
  gds->args.append(Arg::makeFilename("Filename", "export.gds", "GDSII stream format(*.gds)|*.gds"));
  gds->args.append(layerSet());

  auto* cif = command<&exprArgChecker::cif>("cif", 3);
  cif->args.append(Arg::makeFilename("Filename", "export.cif", "Caltech CIF format(*.cif)|*.cif"));
  // Counted from 0, "Standard" is 1, the value exportHeldFile tests for. A version left undefined
  // gives 0 in cif.
  cif->args.append(optionalArg(Arg::makeChoice("CIF version", "Lomira", "Lomira\tStandard", 0)));
  cif->args.append(layerSet());

  command<&exprArgChecker::lomira>("lomira", 1)->args.append(layerSet());

  auto* msk = command<&exprArgChecker::msk>("msk", 2);
  msk->args.append(Arg::makeFilename("Filename", "export.msk", "VivavudOrez format(*.msk)|*.msk"));
  msk->args.append(layerSet());

  auto* create = command<&exprArgChecker::CScreate>("CScreate", 5);
  create->args.append(Arg::makeString("Name", "cs", 0));
  // The default names the same kind that CScreate starts from when the argument is undefined;
  // change both together.
  create->args.append(optionalArg(Arg::makeList("Template", "filter", kTemplates, 0)));
  create->args.append(optionalArg(Arg::makeColor("Color", 0xFFFFFFu)));
  create->args.append(optionalArg(Arg::makeBoolean("Visible", 1, 0)));
  create->args.append(optionalArg(Arg::makeBoolean("Filled", 0, 0)));

  // CSadd takes the material from materialArgs and not from its argument array.
  command<&exprArgChecker::CSadd>("CSadd", 1)->args.append(Arg::makeMaterial("Material", "Si", 1));
  command<&exprArgChecker::CSselect>("CSselect", 1)
      ->args.append(optionalUndefinedArg(Arg::makeString("Name", "cs", 0)));

  auto* slicer = command<&exprArgChecker::Slicer>("Slicer", 4);
  slicer->args.append(Arg::makeList("View mode", "Append", "Clear\tAppend", 0));
  slicer->args.append(Arg::makeArray("x1", 2, 2, "0.0,-10.0", btUnit::Length));
  slicer->args.append(Arg::makeArray("x2", 2, 2, "0.0,10.0", btUnit::Length));
  slicer->args.append(optionalUndefinedArg(Arg::makeString("host", "localhost", 0)));
}

// The common path of the four export commands. It answers true even when the export fails, so the
// script goes on; failures reach the run only through the exportErrors object.
bool exprRunnerMaskApp::exportMask(int32_t format, const char* path, int32_t flavour, const exprValue& layerArg) {
  if (!mask_) return true;
  ccVarArray<uint32_t> layers(8);
  readLayerSet(layerArg, layers);
  // A null filter means every layer is exported, so an empty list must not be passed on as a
  // filter.
  const ccVarArray<uint32_t>* filter = layers.isEmpty() ? nullptr : &layers;
  // Both tables are indexed by ExportFormat and must keep its order: GDS, CIF, host, MSK.
  static const char* const titles[] = {"GDS Generation", "CIF generation", "Lomira generation", "MSK Generation"};
  // 4 and 5 are the places of GDSII and CIF in the view mode list counted from one. The host
  // export shares 5 with CIF, and MSK uses 6, which lies beyond that list.
  static const int32_t modes[] = {4, 5, 5, 6};
  pctSetTitle(titles[format]);
  // Each export expands the network afresh, so the file shows the netlist as it stands at this
  // command and not as an earlier view left it.
  btMask& built = netlistToMask(modes[format], false, 0, nullptr);
  exportErrors errors(*this);
  // Only the host export gets a stop query, which lets it ask during the hand-over whether the run
  // is to end.
  if (format == exportHost) built.exportHost(&errors, nullptr, filter, host_, [this] { return runStopRequested(); });
  else exportHeldFile(format, path, flavour, built, errors, filter);
  pctSetTitle("");
  return true;
}

void exprRunnerMaskApp::exportHeldFile(int32_t format, const char* path, int32_t flavour, btMask& built,
                                       stdError_Interface& errors, const ccVarArray<uint32_t>* filter) {
  auto file = std::make_unique<maskFileSink>();
  if (!file->open(path)) {
    // The writer's own open fails the same way and says why.
    if (format == exportGds) built.exportGds(path, &errors, nullptr, filter);
    else if (format == exportCif) built.exportCif(path, flavour == 1, &maskLayerColors(), &errors, nullptr, filter);
    else built.exportMsk(path, &maskLayerColors(), &errors, nullptr, filter);
    return;
  }
  // Must come before the writer runs, so that the finished file waits for commitHeld instead of
  // replacing its target.
  file->hold();
  bool written = false;
  if (format == exportGds) written = maskExportGds(built, *file, path, &errors, nullptr, filter);
  else if (format == exportCif)
    written = maskExportCif(built, *file, flavour == 1, &maskLayerColors(), &errors, nullptr, filter);
  else written = maskExportMsk(built, *file, &maskLayerColors(), &errors, nullptr, filter);
  // Leaving here destroys the new sink but keeps a file held earlier for the same path, since that
  // one is dropped only after a successful write.
  if (!written) return;
  // Paths are compared as text, after expansion. At most one held file per path text remains, so a
  // path is settled once.
  std::erase_if(heldFiles_, [path](const auto& held) { return held.first == path; });
  heldFiles_.emplace_back(path, std::move(file));
}

void exprRunnerMaskApp::settleFileExports(bool runFailed) {
  // The list is taken out of the runner first, so a second call finds nothing left to settle.
  auto files = std::move(heldFiles_);
  heldFiles_.clear();
  for (auto& [path, file] : files) {
    if (runFailed) {
      file->abandon();
      // The buffer has the path's length plus room for the fixed words. snprintf returns the
      // length without the terminator, and resize cuts the string to it.
      std::string text(path.size() + 128, '\0');
      text.resize(static_cast<size_t>(std::snprintf(text.data(), text.size(), maskFileKeptMessage, path.c_str())));
      noteRunError(text.c_str(), 0);
    } else if (!file->commitHeld()) {
      // A file that cannot replace its target is noted and the loop goes on, so the remaining
      // files still get their turn. Position 0 is used because no command is running any more.
      noteRunError(("Could not write file.\nCheck permissions and available diskspace\n" + file->failure()).c_str(), 0);
    }
  }
}

bool exprRunnerMaskApp::gdsii(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  return exportMask(exportGds, expandedPath(builtinArg(args, count, 0)).c_str(), 0, builtinArg(args, count, 1));
}

bool exprRunnerMaskApp::cif(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  const int32_t flavour = builtinArgDefined(args, count, 1) ? builtinArg(args, count, 1).asInt() : 0;
  return exportMask(exportCif, expandedPath(builtinArg(args, count, 0)).c_str(), flavour, builtinArg(args, count, 2));
}

bool exprRunnerMaskApp::lomira(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  // The host export writes no file, so path and flavour are placeholders that exportMask does not
  // read for this format.
  return exportMask(exportHost, "", 0, builtinArg(args, count, 0));
}

bool exprRunnerMaskApp::msk(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  return exportMask(exportMsk, expandedPath(builtinArg(args, count, 0)).c_str(), 0, builtinArg(args, count, 1));
}

bool exprRunnerMaskApp::CScreate(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  if (count < 1 || count > 5) return true;
  int32_t kind = crossSectionFilter;
  maskLayerColor colour{255, 255, 255, 1};
  bool visible = true;
  if (builtinArgDefined(args, count, 4)) colour.filled = builtinArg(args, count, 4).asInt() != 0 ? 1 : 0;
  if (builtinArgDefined(args, count, 3)) visible = builtinArg(args, count, 3).asInt() != 0;
  builtinArgColour(builtinArg(args, count, 2), colour.red, colour.green, colour.blue);
  if (builtinArgDefined(args, count, 1)) kind = builtinArg(args, count, 1).asInt();
  const strLabelSize<768> name = builtinArg(args, count, 0).asText();
  // Entered without a layer, because the next line adds one itself with the colour and visibility
  // of the arguments.
  createCrossSection(name.c_str(), kind, false);
  // createCrossSection has just used up a number, so the one before nextCrossSection_ belongs to
  // this cross section. The first CScreate after the constructor's 20000 and 20001 gets 20002 and
  // leaves the counter at 20003. A failed creation also advances it, so the subtraction holds
  // there too.
  addLayer(btMaskLayer(name.c_str(), nextCrossSection_ - 1, false), colour, visible);
  return true;
}

bool exprRunnerMaskApp::CSadd(exprValue&, exprValue*, exprWidthProfiles&, int32_t) {
  // The cast gives null both for another kind and when no cross section is current, so one test
  // covers the two cases.
  auto* filter = dynamic_cast<mlCS_filter*>(currentCrossSectionForEdit());
  if (!filter || materialArgs.empty()) return true;
  filter->addFilterObject(materialArgs.front());
  return true;
}

bool exprRunnerMaskApp::CSselect(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  const mlCS_Def* current = currentCrossSection();
  // Must be read before the selection below changes the current cross section. A script can keep
  // this name and pass it to a later CSselect to return to the earlier one.
  result = exprValue((current ? current : &defaultCrossSection())->name.c_str());
  if (!builtinArgDefined(args, count, 0)) return true;
  const std::string name = builtinArg(args, count, 0).asText().c_str();
  // The default cross section draws nothing: every element placed after a
  // miss is lost, so the miss is an error of the run, as a floating component.
  if (!selectCrossSection(name.c_str()))
    noteRunError(crossSectionMissText(name.c_str()).c_str(), currentPosition);
  return true;
}

// The frame of the cut: x1 at the origin, the cut along +y, centred on it.
bool exprRunnerMaskApp::Slicer(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  // Each end a point ("[x, y]") or two numbers ("{x, y}").
  const std::complex<double> from = builtinArgPosition(builtinArg(args, count, 1));
  const std::complex<double> to = builtinArgPosition(builtinArg(args, count, 2));
  const shapePoint x1{from.real(), from.imag()};
  const shapePoint x2{to.real(), to.imag()};
  const double length = std::hypot(x2.x - x1.x, x2.y - x1.y);
  // For two equal points atan2 gives 0 and the length is 0, so the cut shrinks to a single point.
  const double angle = std::atan2(x2.y - x1.y, x2.x - x1.x);
  mlSliceRequest request;
  // Read from the last step to the first: x1 moves to the origin, the cut turns onto +y, then it
  // slides down by half its length. For x1 = (0, 0) and x2 = (10, 0) the length is 10 and the turn
  // 90 degrees, so the ends land on (0, -5) and (0, 5).
  request.transform = afTranslation(0, -length / 2)
                          .compose(afRotation(std::numbers::pi / 2 - angle))
                          .compose(afTranslation(-x1.x, -x1.y));
  // The slice runs along the cut (x of the slice, between the cut's ends)
  // and across the band of -1 to 1 (y of the slice).
  request.coordinate = 0;
  // The same half length as in the transform, so the interval covers exactly the cut: -5 to 5 in
  // the example above.
  request.x0 = -length / 2, request.x1 = length / 2;
  request.y0 = -1, request.y1 = 1;
  if (mask_) {
    // The old elements go first, or the expansion would add the network's shapes a second time.
    mask_->clearElements();
    mask_->releaseOtherRunner(this);
    net().expandToMask(*mask_, 2, false, 0, nullptr);
  }
  // The shapes are filled in by slice, so they are tested only after it succeeded; a slice without
  // shapes counts as not found.
  const bool found = net().slice(request) && !request.shapes.empty();
  warning(found ? kNoViewer : kNoSlices);
  return true;
}
