// The application engine: the one object that holds every view and edit
// setting, the current mouse mode, the most-recently-used list and the shared
// drawing tools, and that owns the shared objects: the mask and wafer outline,
// the grid, the boolean engine and one Layout without a view that is both the
// internal clipboard and the global layer table. It reads the settings file
// when it is made and writes it when it goes.
//
// The engine is headless. What it needs of the main window goes through
// TLomEngineHost, which the main window implements; without a host (tests,
// the console program) no layout window is open.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "database/layout.h"
#include "database/script_engines.h"
#include "engine/edit_dialogs.h"
#include "engine/engine_drawing.h"
#include "engine/engine_settings.h"
#include "engine/mru_list.h"
#include "engine/script_probe.h"
#include "viewmodel/background.h"
#include "viewmodel/draw_settings.h"
#include "viewmodel/grid.h"

namespace lom {

class SymbolDescription;
class TBoolEngine;       // binding of the boolean library
class TLibraries;        // the open library layouts of the main window's library panel
class ScriptHosting;     // the loaded script-engine libraries and the runs of script objects

// Mouse modes: 0 select and move, 1 nodes, 2 zoom, 3 rectangle, 4 polygon,
// 5 wire, 6 circle, 7 arc wire or ring, 8 text, 9 script object, 10 measure,
// 11 cross section.
inline constexpr uint32_t kEditModeCount = 12;

// What the engine asks of the main window. Every call has a harmless default,
// so a host overrides only what it has.
class TLomEngineHost {
 public:
  virtual ~TLomEngineHost() = default;
  // Ends any unfinished mouse operation of the active layout window's view;
  // false when no layout window is open.
  virtual bool CurrentLayoutWindow() { return false; }
  // The current symbol of the active layout window's layout, or null.
  virtual SymbolDescription* CurrentSymbol() { return nullptr; }
  // Invalidates the view of the active layout window.
  virtual void InvalidateCurrentView() {}
  // Draws the selection markers of the symbol, and its selection box when it
  // shows one, in the inverting mode: a second call erases them.
  virtual void DrawSelectionFeedback(SymbolDescription&) {}
  // Clears the insert-in-progress flag of the active view.
  virtual void ClearInsertInProgress() {}
  // Checks the mode action of a mode 0..11 (the mode actions are one radio group).
  virtual void CheckModeAction(uint32_t) {}
  // Shows or hides the script-object mode action.
  virtual void SetScriptModeVisible(bool) {}
  // Fills the layer list from the global layer table.
  virtual void FillLayerList(const Layout&) {}
  // Hides the cursor coordinates panel when it exists.
  virtual void HideCoordinatesPanel() {}

  // ---- read-only questions (the enable rules ask them on every idle cycle) ----
  // The active layout window's layout, or null; nothing is ended or repainted.
  virtual Layout* ActiveLayout() const { return nullptr; }
  // True while the active view draws a shape or a measurement, or holds an
  // object under construction.
  virtual bool InsertInProgress() const { return false; }

  // ---- file commands ----------------------------------------------------------
  // True when a layout window shows the file of exactly that name.
  virtual bool IsFileOpen(const std::string&) const { return false; }
  // Opens the file in a new layout window; false when it could not be read
  // (the window then closed itself).
  virtual bool OpenLayoutWindow(const std::string&) { return false; }
  // The recent-file list changed.
  virtual void RecentFilesChanged() {}

  // ---- editing commands -------------------------------------------------------
  // The active window's symbol tree is rebuilt when it shows the hierarchy
  // (the symbols used by the current symbol changed).
  virtual void RefreshSymbolTree() {}
  // Opens the symbol of that name through the tree: in hierarchy mode the
  // matching child of the selected node, in list mode the first matching node.
  virtual void OpenSymbolNode(const std::string&) {}
  // Selects the parent of the tree's selected node; nothing at the top level.
  virtual void CloseSymbolNode() {}
  // Cut or Copy filled the clipboard layout: the system clipboard now offers
  // a picture of its main symbol, drawn when another program asks for it.
  virtual void AnnounceClipboardPicture() {}
};

class TLomEngine {
 public:
  // Sets every setting to its initial value, probes the script engines, reads
  // the settings file, then creates the mask and wafer outline, the grid and
  // the clipboard layout (its layers from layers.map, else layer 0 alone) and
  // fills the host's layer list. The engine becomes the global engine.
  explicit TLomEngine(TLomEngineHost* owner = nullptr,
                      const ScriptEngineProbe& probe = SystemScriptEngineProbe());
  // Writes [MRUList], [Settings], [Gbr] and [Tap] and then layers.map (when
  // the settings file is known), then frees the shared objects; the grid and
  // the outline write their own sections as they go.
  ~TLomEngine();
  TLomEngine(const TLomEngine&) = delete;
  TLomEngine& operator=(const TLomEngine&) = delete;

  // ---- mouse mode ---------------------------------------------------------------
  // Selecting the current mode only clears the zoom-in flag. Otherwise the
  // mode action is checked, a non-zero old mode becomes the previous mode, the
  // selection feedback is redrawn around the change (node handles are built
  // for mode 1), and the zoom-in flag is cleared.
  void SetMode(uint32_t mode);
  uint32_t GetMode() const { return editMode_; }
  uint32_t PreviousMode() const { return previousMode_; }  // the space key's target
  void SetZoomIn(bool on) { zoomIn_ = on; }               // one-shot zoom box
  bool ZoomIn() const { return zoomIn_; }

  // ---- settings -------------------------------------------------------------------
  // Each setter stores only a changed value; the ones marked repaint then
  // invalidate the current view.
  const EngineSettings& Settings() const { return s_; }
  void SetSelectMode(int32_t mode);  // values outside 0..2 are ignored
  void SetShowLayerIndices(bool on);
  void SetShowGrid(bool on);         // repaint
  void SetFill(bool on);             // repaint
  void SetShowRulers(bool on);       // repaint
  void SetShowCoordinates(bool on);  // off hides the coordinates panel
  void SetShowInteriors(bool on);    // repaint
  void SetShowBorders(bool on);      // repaint
  void SetShowGroups(bool on);       // repaint
  void SetShowScripts(bool on);      // repaint
  void SetBackgroundBlack(bool on);  // repaint
  void SetLockAspect(bool on);
  void SetLevels(int32_t levels);    // repaint
  void SetSnapOrtho(bool on);
  void SetSnapGuidelines(bool on);
  void SetRingNumSegments(int32_t n);    // repaint
  void SetCircleNumSegments(int32_t n);  // repaint
  void SetRoundingRadius(int32_t units);
  void SetSingleLayer(bool on);
  void SetLockSymbols(bool on);
  void SetAllNodes(bool on);
  void SetSplitLargePolygons(bool on);
  void SetMaxPolyNodes(int32_t n);
  void SetPolygonGrid(int32_t grid);
  void SetWireThickness(int32_t units);
  void SetWireStyle(int32_t style);
  void SetTextHeight(int32_t units);
  void SetTextAngle(int32_t thousandthsOfDegree);
  void SetTextFont(const LOGFONTA& font);
  void SetAutoCheckForUpdates(bool on);
  void SetSnapObjects(bool on);
  void SetConnectWiresTol(int32_t units);

  // The settings the drawing of a layout reads.
  DrawSettings DrawSettingsForView() const;

  // ---- shared objects -------------------------------------------------------------
  TLomBackground& Background() { return *background_; }
  TGrid& Grid() { return *grid_; }
  // The internal clipboard, whose layer table is the global layer table.
  Layout& ClipboardLayout() { return *clipboard_; }
  // The boolean engine; null while the boolean library is not present.
  TBoolEngine* BoolEngine() const { return boolEngine_.get(); }
  // The library list; null until the main window's library panel exists.
  TLibraries* Libraries() const { return libraries_; }
  void SetLibraries(TLibraries* libraries) { libraries_ = libraries; }
  MruList& Mru() { return mru_; }
  const MruList& Mru() const { return mru_; }

  // The shared pens and the label font as data.
  static const std::array<PenSpec, 5>& Pens() { return kEnginePens; }
  static LOGFONTA LabelFont() { return EngineLabelFont(); }

  // ---- enable rules (no side effects) ---------------------------------------------
  // A layout window is active and has a layout.
  bool HasActiveLayout() const;
  // At least one, at least two, exactly one reference, one group/reference/
  // array/script object, one script object selected in the active layout's
  // current symbol; false without a window, and in modes 3 to 11 while an
  // insert is in progress.
  bool CanEditSelection() const;
  bool HasMultipleSelection() const;
  bool IsSingleReference() const;
  bool IsSingleCompound() const;
  bool IsSingleScript() const;
  // The current symbol's undo list holds changes; the active layout is modified.
  bool CanUndo() const;
  bool CanSave() const;

  // ---- file commands --------------------------------------------------------------
  // Opens a layout file in a new layout window: refused while another open
  // runs ("Cannot open multiple files simultaneously"), when the file does
  // not exist or is already open; a name within double quotes loses them.
  // The full name joins the recent-file list. True when a window was opened.
  bool OpenFile(std::string name);
  bool OpenInProgress() const { return openInProgress_; }

  // ---- editing commands (edit_commands.cpp, transform_commands.cpp,
  //      shape_commands.cpp, clipboard_commands.cpp, arrange_commands.cpp,
  //      layer_commands.cpp) -------------------------------------------------------
  // Each acts on the current symbol of the active layout window, asks through
  // Messages(), pushes exactly one undo step marker when it changes anything
  // (Cut a second one through Delete) and repaints. Without a window they
  // return at once (the layer commands then work on the global layer table).
  void Cut();
  void Copy();
  // False when nothing was pasted (no window, refused, cancelled).
  bool Paste();
  void Delete();
  void DeleteDuplicates();
  void Duplicate();
  void Transform();
  void TransformMove();
  void TransformScale();
  void TransformRotate();
  void TransformMirror();
  void TransformGrowShrink();
  void MirrorHorizontal();
  void MirrorVertical();
  void ClipSlice();
  void Merge();
  void Intersect();
  void Xor();
  void Subtract();
  void Invert();
  void ConvertIntoPolygons();
  void ConnectWires();
  void ConvertArcIntoWire();
  void RoundNodes(bool allCorners);
  void Combine();
  void Group();
  void Uncombine();
  void Flatten();
  void FlattenLayout();
  void CenterLayout();
  void CloneSymbol();
  void NewSymbol();
  void OpenSymbol();
  void CloseSymbol();
  void DeselectAll();
  void AddLayers();
  void RemoveLayers();
  // The dialogs' fields, kept for the program run.
  TransformRequest& TransformDialog() { return transformDlg_; }
  DuplicateRequest& DuplicateDialog() { return duplicateDlg_; }
  ClipSliceRequest& ClipSliceDialog() { return clipSliceDlg_; }

  // ---- files ----------------------------------------------------------------------
  // Full paths of lomira.ini and layers.map; absent when the file cannot be used.
  const std::optional<std::string>& SettingsPath() const { return settingsPath_; }
  const std::optional<std::string>& LayerMapPath() const { return layerMapPath_; }
  // Writes the engine's sections now; false (after "Unable to open or create
  // configuration file.") when the file cannot be written, which keeps the
  // old file whole. False without a message when there is no settings path.
  bool WriteSettingsFile() const;

  // ---- script engines ---------------------------------------------------------------
  const ScriptEngineFlags& ScriptEngines() const { return scriptEngines_; }
  bool MatlabError() const;  // the last MATLAB run failed
  // Loads the C, Trellis and Lua libraries on first use and runs script objects.
  ScriptHosting& Scripts() { return *scripts_; }

  // ---- the main window --------------------------------------------------------------
  TLomEngineHost* Owner() const { return owner_; }
  // The host's CurrentLayoutWindow; false without a host.
  bool CurrentLayoutWindow();
  // Invalidates the current view when a layout window is open.
  void RepaintCurrentView();

 private:
  void ProbeScriptEngines(const ScriptEngineProbe& probe);
  void LoadSettings();
  void CreateSharedObjects();
  void InitGlobalLayers();
  void PublishDatabaseSettings();
  void PublishPickSettings();
  void PublishBooleanSettings();
  void FreeScriptEngines();
  // Stores a changed value; true when it changed.
  template <class T>
  static bool Store(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
  }
  void StoreAndRepaint(bool& field, bool value);
  void StoreAndRepaint(int32_t& field, int32_t value);
  // The current symbol of the active window after ending its mouse
  // operation, or null.
  SymbolDescription* CommandSymbol();
  // The frame of an edit: one undo step marker, progress around a long edit,
  // the tree rebuilt after an edit that may change the used symbols, and the
  // view repainted.
  enum EditFrame : unsigned { kPlainEdit = 0, kLongEdit = 1, kTreeEdit = 2 };
  void EditStep(SymbolDescription& s, unsigned frame, const std::function<void()>& edit);
  void BooleanCommand(char op);
  void RunTransformPage(SymbolDescription& s);
  bool CopyToClipboard(const char* failure, bool cut);
  void LayerCommand(bool add);

  TLomEngineHost* owner_ = nullptr;
  uint32_t editMode_ = 0;
  uint32_t previousMode_ = 0;
  bool zoomIn_ = false;
  bool openInProgress_ = false;
  EngineSettings s_;
  MruList mru_;

  std::optional<std::string> settingsPath_;
  std::optional<std::string> layerMapPath_;

  ScriptEngineFlags scriptEngines_;
  bool comInitialised_ = false;  // set with the MATLAB flag; nothing to undo here
  bool matlabError_ = false;
  std::unique_ptr<ScriptHosting> scripts_;  // made by the probe

  std::unique_ptr<TLomBackground> background_;
  TLibraries* libraries_ = nullptr;  // comes with the main window's library panel
  std::unique_ptr<TGrid> grid_;
  // The boolean library is not bound yet: the engine runs as on a machine
  // without it, and the binding takes this place when it exists.
  std::unique_ptr<TBoolEngine> boolEngine_;  // holds no entry points when lombool is missing
  std::unique_ptr<Layout> clipboard_;
  TransformRequest transformDlg_;
  DuplicateRequest duplicateDlg_;
  ClipSliceRequest clipSliceDlg_;
};

// The engine of this process, or null before it is made and after it went.
TLomEngine* LomEngine();

// The name made absolute and normal ("a/./b" and "a/x/../b" become "a/b");
// the recent files and the already-open check compare these.
std::string AbsoluteFileName(const std::string& name);

}  // namespace lom
