// The mask application's runner: the component library's runner with the
// cross sections of a mask run, the mask it fills and the netlist-to-mask
// step of a run.
//
// Construction registers the element units, then makes the two cross
// sections every run has: "_bt_hidden" (20000, plain) and "_bt_connection"
// (20001, plain, current), both entered as disabled mask layers. Later cross
// sections number on from there; a failed creation uses its number up too.
//
// An element statement whose name the registry does not know is compiled
// with message 20 "Element '<name>' not known; will be ignored" and places
// nothing; the compile goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mask/crosssection.h"
#include "mask/mask.h"
#include "mask/masksink.h"
#include "mask/masksettings.h"
#include "maskannotations.h"
#include "netlist/scriptrunner.h"

class exprRunnerMaskApp : public mlScriptRunner, public exprBtMaskSettings {
 public:
  enum CrossSectionKind : int32_t { crossSectionPlain = 0, crossSectionFilter = 1, crossSectionMaskFile = 2 };
  static constexpr int32_t firstCrossSectionNumber = 20000;
  static constexpr uint32_t filterCapacity = 32;

  // mask may be null (a runner without a mask enters no layers); codeSize
  // is the interpreter's size hint; autoView ends every compiled script
  // with the view call.
  exprRunnerMaskApp(const ccRefOutput& output, btMask* mask, int32_t codeSize, bool autoView);

  // A new cross section of the kind (0 plain, 1 filter, 2 mask file) with
  // the next number; it becomes current and, with enterAsLayer and a mask,
  // a disabled layer of the mask. Any other kind: error 100 "Invalid cross
  // section template", false.
  bool createCrossSection(const char* name, int32_t kind, bool enterAsLayer);
  // The current cross section, for the run's own settings (null: the default).
  mlCS_Def* currentCrossSectionForEdit();
  // Empties the mask's elements, drops another runner the mask held and
  // expands the network into the mask; answers the mask.
  btMask& netlistToMask(int32_t viewMode, bool asTree, int32_t labelLevel, gui_BaseHook* console);
  btMask* mask() const { return mask_; }
  int32_t nextLayer() const { return nextLayer_; }
  exprBtMaskAnnotations& maskSettings() { return settings_; }
  // The view mode of the last netlist-to-mask conversion (0 before the first).
  int32_t lastViewMode() const { return lastViewMode_; }

  int32_t elementDefinitionNumber(const char* name) const override;
  // A run-time error as one line, "Runtime error" with the call trace and
  // the text (without a "Runtime error: " of the text's own): the host shows
  // each error once. Recorded like every error; answers 0.
  int32_t runtimeError(const char* text) override;
  // A compile error; the parser's recovery may report one fault twice at one
  // place, which is written once.
  void compileError(const char* text) override;
  // A message of the sources (written as every runner writes it); one above
  // the warnings' band is also an error of the run.
  using mlScriptRunner::message;
  void message(int32_t level, const char* text, int32_t position) override;
  // A warning (written as every runner writes it); while a report is being
  // written, also an error of the run (the report could not be written).
  void warning(const char* text) override;
  using mlScriptRunner::warning;
  // A message of the network: one above the warnings' band is an error of the
  // run; so is every message of a placement that the definition refused.
  void networkMessage(int32_t level, const char* text, int32_t position) override;
  // An element the compile did not know (and said so) places nothing, without
  // a second message at run time. A placement that the definition refuses is
  // an error of the run with the definition's messages.
  mlNetlistObj* placeElement(const mlElmDef* definition, exprValue* arguments, exprWidthProfiles& profiles,
                             int32_t count, exprValue& result, uint32_t position) override;
  const char* scriptSuffix() override;
  // "mask::CSattr": attribute position 0..3 (dAlpha, dPath, GridX, GridY)
  // and a value for the current cross section; nothing for the default one.
  bool CSattr(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // "mask::AddLayer" (name, number, colour, visible, filled): declares a
  // layer of the mask with its colour; the result is its number. A left-out
  // or undefined number takes the next automatic one (automaticLayer).
  bool AddLayer(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // "mask::AddGrid" (layer, path error, angle step in degrees): sampling
  // settings for one layer of the current cross section.
  bool AddGrid(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;

  // "mask::gdsii", "mask::cif", "mask::msk": the netlist becomes the mask,
  // which is written to the file (a leading "~" expanded); "mask::lomira"
  // hands it to the host's callbacks. The last argument is the layer set.
  // A failed export is an error of the run; the script goes on. The files
  // are written beside their targets and replace them only at the run's end
  // (settleFileExports); a second export to the same file drops the first.
  bool gdsii(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool cif(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool msk(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool lomira(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // "mask::CScreate" (name, template, colour, visible, filled): a cross
  // section (a filter one unless the template says otherwise) that becomes
  // current, and a layer of its name and number that is not enabled.
  bool CScreate(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // "mask::CSadd" (material): a new top layer of the current filter cross
  // section; nothing for any other kind.
  bool CSadd(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // "mask::CSselect" (name): answers the current cross section's name, then
  // selects the named one when a name is given; a name that no cross
  // section bears is an error of the run (what follows would draw nothing).
  bool CSselect(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // "mask::Slicer" (mode, x1, x2, host): cuts the mask along x1..x2. No
  // outside viewer is connected: it warns whether slices were found.
  bool Slicer(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // The errors of the run that do not stop it (an element the compile did not
  // know, a refused placement, a failed export or report, a network error, a
  // floating component): each is written as a line of plain text to the error
  // output, beside the compile and run-time errors, which a host hears.
  // position: where in the script (0: nowhere); the line of the first one
  // that has a position is kept.
  void noteRunError(const char* text, uint32_t position);
  // The failure of an export at the current position.
  void noteExportFailure(const char* text) { noteRunError(text, currentPosition); }
  // Whether noteRunError was called, and the script line of the first error
  // that has a position (0: none).
  bool hasRunErrors() const { return runErrors_; }
  int32_t runErrorLine() const { return runErrorLine_; }
  // At the end of a run: the files its exports wrote replace their targets
  // when the run did not fail; otherwise each is dropped and said as an error
  // of the run, and older files stay as they were. A file that then cannot
  // replace its target is a failed export. A runner destroyed before this
  // drops them.
  void settleFileExports(bool runFailed);
  // The callbacks "mask::lomira" hands the mask to (null: none).
  void setHostCallbacks(const lomscript::HostCallbacks* host) { host_ = host; }

  // --- runner commands (runnercommands.cpp)
  // "mask::view": converts the netlist when it changed (mode: position in
  // "Logical\tsim2D\tsim3D\tGDSII\tCIF" plus one, 1 when left out).
  bool view(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // "mask::netlist": counts, component and connection lists, to the file
  // when one is named, else to the current output.
  bool netlist(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // "mask::btf": converts the netlist and dumps the mask into the file.
  bool btf(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // "mask::clearTV": empties the netlist; with true also its cross sections
  // (their numbering goes on).
  bool clearTV(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;

  // --- mask settings (masksettings.h)
  bool Info(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool Arrow(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool BezierArrow(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool Region(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool ReportOption(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool Animate(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // "mask::Report" and "sim::Report" on the layer colour table.
  bool Report(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;

  // --- component commands (elementcommands.cpp); "Element" is the
  // component's number in the netlist.
  bool getRadius(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool getStretching(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool getPathLength(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool getVector(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool delElement(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool GridElement(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool RangeElement(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool saveCurve(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // "mask::docElement": the sampled points of the component's elements (with
  // "Full docu" also its netlist entry and the elements' text forms) to the
  // current output or a file.
  bool docElement(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // "mask::showElementTable" (file, format, built-in elements, all elements,
  // picture type): the element-library document (elementtable.cpp).
  bool showElementTable(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;

 private:
  enum ExportFormat : int32_t { exportGds = 0, exportCif = 1, exportHost = 2, exportMsk = 3 };
  bool exportMask(int32_t format, const char* path, int32_t flavour, const exprValue& layerSet);
  // The file export of the built mask into a held file (see gdsii).
  void exportHeldFile(int32_t format, const char* path, int32_t flavour, btMask& built, stdError_Interface& errors,
                      const ccVarArray<uint32_t>* layers);
  // The exports' files, held until the run's end: path and file.
  std::vector<std::pair<std::string, std::unique_ptr<maskFileSink>>> heldFiles_;
  // nextLayer, moved past the numbers in use first; it then grows by one.
  int32_t automaticLayer();

  btMask* mask_;
  const lomscript::HostCallbacks* host_ = nullptr;
  bool runErrors_ = false;
  int32_t runErrorLine_ = 0;
  // The messages of the placement in progress (plain text and position).
  bool placing_ = false;
  std::vector<std::pair<std::string, int32_t>> placementMessages_;
  // A command is writing a file: the warnings it raises (the file cannot be
  // opened or written) are errors of the run, for what it should hold is lost.
  bool writingFile_ = false;
  template <class Write>
  bool whileWritingFile(Write write) {
    writingFile_ = true;
    try {
      const bool written = write();
      writingFile_ = false;
      return written;
    } catch (...) {
      writingFile_ = false;
      throw;
    }
  }
  std::string lastCompileError_;
  uint32_t lastCompileErrorPosition_ = 0;
  bool autoView_;
  int32_t nextLayer_ = 1;
  std::set<int32_t> layersInUse_;  // the numbers AddLayer gave out or was given
  int32_t nextCrossSection_ = firstCrossSectionNumber;
  int32_t lastViewMode_ = 0;
  exprBtMaskAnnotations settings_;
};

// The runner a run of the plug-in makes.
class exprRunnerMaskAppSng : public exprRunnerMaskApp {
 public:
  using exprRunnerMaskApp::exprRunnerMaskApp;
};

// Registers the mask application's built-in definitions ("mask::CSattr"
// and the commands of maskbuiltins.cpp); once per process, the runner's
// constructor calls it.
void registerMaskAppBuiltins();
// The export, cross-section and slicer commands (maskapp_commands.cpp).
void registerMaskAppCommands();

// The sampling settings of the grid commands: the defaults, then the path
// step (flag 1) and the angle step in degrees (flag 2) where the arguments
// hold values.
shapeSettings gridSettings(const exprValue& pathError, const exprValue& angleStep);
// The mask, report and component commands (maskbuiltins.cpp).
void registerMaskCommandBuiltins();
