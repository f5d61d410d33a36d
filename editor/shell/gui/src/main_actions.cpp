// The handlers and update rules of the action table. Actions whose commands
// have not been written yet exist with their captions, shortcuts and rules
// and do nothing when triggered. The editing commands are the engine's.
#include <QAction>
#include <QDesktopServices>
#include <QUrl>
#include <QDockWidget>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QTreeWidget>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "engine/insert_text_command.h"
#include "engine/preference_dialogs.h"
#include "engine/properties_command.h"
#include "engine/script_hosting.h"
#include "engine/settings_dialogs.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/appearance_dlg.h"
#include "shell/area_calc_dlg.h"
#include "shell/cross_section_dlg.h"
#include "shell/main_window.h"
#include "shell/script_object_command.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace lom {

// Fills bindings_ group by group. The actions themselves must exist by then, so CreateMenus()
// calls CreateActions() first. The order of these calls matters only where two groups bind the
// same name, since the later binding replaces the earlier one.
void TLomMainWindow::BindActions() {
  BindFileActions();
  BindEditActions();
  BindLayoutActions();
  BindViewActions();
  BindWindowActions();
  BindLibraryActions();
}

// A binding lists, in order, the handler, the enabled rule, the checked rule and the visible rule;
// an empty {} leaves that property alone. UpdateActions() asks the rules again and again, so a
// rule may only read state, while the handler runs once per trigger.
void TLomMainWindow::BindEditActions() {
  TLomEngine* e = engine_.get();
  // Turns a parameterless engine command into a handler. The raw engine pointer is captured, not
  // the owning engine_, so no binding may run once the engine has been destroyed or replaced.
  const auto run = [e](void (TLomEngine::*command)()) {
    return std::function<void()>([e, command] { (e->*command)(); });
  };
  Bind("ActionEditUndo", {[this] { UndoExecute(); }, [e] { return e->CanUndo(); }, {}, {}});
  const auto selection = [e] { return e->CanEditSelection(); };
  const auto multiple = [e] { return e->HasMultipleSelection(); };
  // A further command of this kind needs just a row here, under a name that the action table
  // already has, because UpdateActions() uses the action of each bound name without a null test.
  const std::pair<const char*, void (TLomEngine::*)()> onSelection[] = {
      {"ActionEditCut", &TLomEngine::Cut},
      {"ActionEditCopy", &TLomEngine::Copy},
      {"ActionEditDelete", &TLomEngine::Delete},
      {"ActionEditDuplicate", &TLomEngine::Duplicate},
      {"ActionEditTransform", &TLomEngine::Transform},
      {"ActionEditMove", &TLomEngine::TransformMove},
      {"ActionEditScale", &TLomEngine::TransformScale},
      {"ActionEditRotate", &TLomEngine::TransformRotate},
      {"ActionEditMirror", &TLomEngine::TransformMirror},
      {"ActionEditGrowShrink", &TLomEngine::TransformGrowShrink},
      {"ActionEditMirrorH", &TLomEngine::MirrorHorizontal},
      {"ActionEditMirrorV", &TLomEngine::MirrorVertical},
      {"ActionEditInvert", &TLomEngine::Invert},
      {"ActionEditConvertIntoPolygons", &TLomEngine::ConvertIntoPolygons},
      {"ActionEditClipSlice", &TLomEngine::ClipSlice},
      {"ActionArrangeCombine", &TLomEngine::Combine},
      {"ActionArrangeFlatten", &TLomEngine::Flatten},
      {"ActionEditDeselectAll", &TLomEngine::DeselectAll}};
  for (const auto& [name, command] : onSelection) Bind(name, {run(command), selection, {}, {}});
  Bind("ActionEditRoundCorners", {[this] { RadiusQuery(true); }, selection, {}, {}});
  const std::pair<const char*, void (TLomEngine::*)()> onMultiple[] = {
      {"ActionEditMerge", &TLomEngine::Merge},
      {"ActionEditIntersect", &TLomEngine::Intersect},
      {"ActionEditXOR", &TLomEngine::Xor},
      {"ActionEditSubtract", &TLomEngine::Subtract},
      {"ActionEditConnectWires", &TLomEngine::ConnectWires},
      {"ActionEditDelDuplicates", &TLomEngine::DeleteDuplicates},
      {"ActionArrangeGroup", &TLomEngine::Group}};
  for (const auto& [name, command] : onMultiple) Bind(name, {run(command), multiple, {}, {}});
  // Paste needs four things at once: mode 0, an active layout, a main symbol on the clipboard and
  // something selected in that symbol. The clipboard is itself a layout, so a clipboard symbol
  // holding only unselected objects leaves Paste disabled.
  Bind("ActionEditPaste", {[e] { e->Paste(); }, [this, e] {
         const SymbolDescription* first = e->ClipboardLayout().MainSymbol();
         return e->GetMode() == 0 && ActiveLayout() && first && first->SelectedCount() > 0;
       }, {}, {}});
  Bind("ActionArrangeOpen", {run(&TLomEngine::OpenSymbol), [e] { return e->IsSingleReference(); }, {}, {}});
  Bind("ActionArrangeClone", {run(&TLomEngine::CloneSymbol), [e] { return e->IsSingleReference(); }, {}, {}});
  Bind("ActionArrangeUncombine", {run(&TLomEngine::Uncombine), [e] { return e->IsSingleCompound(); }, {}, {}});
  Bind("ActionRerunScript", {[this, e] {
         SymbolDescription* s = CurrentLayoutWindow() ? CurrentSymbol() : nullptr;
         if (!s) return;
         // The undo step is opened before the script object is edited, so that the edit falls into
         // a step of its own; opened afterwards, it would not cover the edit.
         s->UndoList().BeginStep();
         EditScriptObject(*s, e->ScriptEngines(), &e->Scripts());
         InvalidateCurrentView();
       },
                              [e] { return e->IsSingleScript(); }, {}, {}});
  Bind("ActionArrangeNew", {run(&TLomEngine::NewSymbol), [e] { return e->HasActiveLayout(); }, {}, {}});
  const auto oneOf = [this](std::initializer_list<ObjectType> types) {
    return [this, types] {
      const Layout* l = ActiveLayout();
      const SymbolDescription* s = l ? l->CurrentSymbol() : nullptr;
      if (!s || s->SelectedCount() != 1) return false;
      for (ObjectType t : types)
        if (s->CurrentType() == t) return true;
      return false;
    };
  };
  const auto arcs = oneOf({ObjectType::Ring, ObjectType::ArcWire});
  Bind("ActionEditConvertArcIntoWire", {run(&TLomEngine::ConvertArcIntoWire), arcs, {}, arcs});
  Bind("ActionEditProperties", {[this] {
         TLayoutWindow* w = ActiveLayoutWindow();
         if (!w) return;
         w->View()->StopDrawing();
         const PropertiesOutcome out = Properties(*engine_);
         // Properties() reports through its outcome: a set script asks for the script dialog to
         // follow, and the view is repainted only when that dialog returns true. The symbol tree
         // is refilled for changed symbols and also after a script, whatever its dialog returned.
         if (out.script && EditScriptObjectWithDialog(this, engine_->Scripts(), *CurrentSymbol(), out.script))
           InvalidateCurrentView();
         if (out.symbolsChanged || out.script) w->FillSymbolTree();
       }, [this] {
         const Layout* l = ActiveLayout();
         const SymbolDescription* s = l ? l->CurrentSymbol() : nullptr;
         if (!s) return false;
         // Two or more objects qualify whatever their types, while a single one is refused if it
         // is a measurement or a group. So a group alone leaves the action disabled, and a group
         // with a wire selected beside it, a count of 2, enables it.
         if (s->SelectedCount() >= 2) return true;
         return s->SelectedCount() == 1 && s->CurrentType() != ObjectType::Measurement &&
                s->CurrentType() != ObjectType::Group;
       }, {}, {}});
  const auto nodeMode = [e] { return e->GetMode() == 1; };
  const auto nodesOf = oneOf({ObjectType::Polygon, ObjectType::Wire});
  const auto nodeRule = [nodeMode, nodesOf] { return nodeMode() && nodesOf(); };
  // The same Delete command as ActionEditDelete, under another rule. Both node actions are visible
  // only in mode 1, since nodeMode is also their visible rule.
  Bind("ActionEditRemoveNode", {run(&TLomEngine::Delete), nodeRule, {}, nodeMode});
  Bind("ActionEditRoundNodes", {[this] { RadiusQuery(false); }, nodeRule, {}, nodeMode});
}

// A cross section needs a line: a selected measurement outside the measure
// mode, or the measure mode's kept line while none is being drawn.
bool TLomMainWindow::CrossSectionReady() const {
  const Layout* l = ActiveLayout();
  const SymbolDescription* s = l ? l->CurrentSymbol() : nullptr;
  if (!s) return false;
  const bool measurement = s->SelectedCount() == 1 && s->CurrentType() == ObjectType::Measurement;
  // Mode 10 ignores a selected measurement and relies on the kept line alone. Outside it either
  // source is enough: one selected measurement, or a valid measureLine with no insertion in
  // progress.
  return (engine_->GetMode() != 10 && measurement) || (s->measureLine.valid && !InsertInProgress());
}

// The rounding radius, asked until it is a positive number or cancelled,
// then the corners of the selection or the selected nodes are rounded.
void TLomMainWindow::RadiusQuery(bool allCorners) {
  std::string text = DbUnitsToString(engine_->Settings().RoundingRadius);
  const char* prompt = allCorners ? "Enter the radius of the corners:" : "Enter the radius of the corner(s):";
  for (;;) {
    if (!Messages().InputBox("Radius...", prompt, text)) return;
    int32_t radius = 0;
    // Text that does not convert brings the question back with no message from here; a number that
    // converts but is zero or negative is explained first. Entering 0, for instance, shows the
    // error and asks again.
    if (TextToDbUnits(text, radius) != 0) continue;
    if (radius > 0) {
      // RoundNodes() is told only which corners to take, so the radius has to be stored in the
      // engine before that call. Cancelling returns earlier and leaves the stored radius as it
      // was.
      engine_->SetRoundingRadius(radius);
      break;
    }
    ShowError("Radius must be a positive value.");
  }
  engine_->RoundNodes(allCorners);
}

void TLomMainWindow::BindLayoutActions() {
  TLomEngine* e = engine_.get();
  Toggle("ActionLayoutSnapGrid", [e] { return e->Grid().Snap; }, [e](bool on) { e->Grid().Snap = on; });
  Toggle("ActionLayoutSnapGuidelines", [e] { return e->Settings().SnapGuidelines; },
         [e](bool on) { e->SetSnapGuidelines(on); });
  Toggle("ActionLayoutSnapOrtho", [e] { return e->Settings().SnapOrtho; },
         [e](bool on) { e->SetSnapOrtho(on); });
  Toggle("ActionLayoutSingleLayer", [e] { return e->Settings().SingleLayer; },
         [e](bool on) { e->SetSingleLayer(on); });
  Toggle("ActionLayoutLockSymbols", [e] { return e->Settings().LockSymbols; },
         [e](bool on) { e->SetLockSymbols(on); });
  // Compares pointers, so it holds only while the main symbol itself is the current one. The null
  // test before the comparison matters: a layout with neither symbol would otherwise compare null
  // with null and pass.
  const auto atMain = [this] {
    const Layout* l = ActiveLayout();
    return l && l->CurrentSymbol() && l->CurrentSymbol() == l->MainSymbol();
  };
  Bind("ActionLayoutCenter", {[e] { e->CenterLayout(); }, atMain, {}, {}});
  Bind("ActionLayoutFlatten", {[e] { e->FlattenLayout(); }, atMain, {}, {}});
  Bind("ActionLayoutAddLayers", {[e] { e->AddLayers(); }, {}, {}, {}});
  Bind("ActionLayoutRemoveLayers", {[e] { e->RemoveLayers(); }, {}, {}, {}});
  const auto hasSymbol = [this] { return ActiveLayout() && ActiveLayout()->CurrentSymbol(); };
  Bind("ActionLayoutInsertText", {[this] {
         if (TLayoutWindow* w = ActiveLayoutWindow()) w->View()->StopDrawing();
         InsertText(*engine_);
       }, hasSymbol, {}, {}});
  Bind("ActionLayoutAreaCalculator", {[this] {
         if (TLayoutWindow* w = ActiveLayoutWindow(); w && w->GetLayout() && w->GetLayout()->CurrentSymbol()) {
           w->View()->StopDrawing();
           ShowAreaCalculator(this, *w->GetLayout()->CurrentSymbol());
         }
       }, hasSymbol, {}, {}});
  Bind("ActionCrossSection", {[this] {
         TLayoutWindow* w = ActiveLayoutWindow();
         SymbolDescription* s = w && w->GetLayout() ? w->GetLayout()->CurrentSymbol() : nullptr;
         // CrossSectionReady() is asked again because the enabled state dates from the last
         // update, and the line may have gone since; CrossSectionLineOf() is called only when
         // there is a line to take.
         if (s && CrossSectionReady()) ShowCrossSection(w, CrossSectionLineOf(*s));
       }, [this] { return CrossSectionReady(); }, {}, {}});
  Bind("ActionLayoutGridSetup", {[e] { GridSetup(*e); }, {}, {}, {}});
  Bind("ActionLayoutGridPlus", {[e] { GridStep(*e, true); }, {}, {}, {}});
  Bind("ActionLayoutGridMinus", {[e] { GridStep(*e, false); }, {}, {}, {}});
  Bind("ActionLayoutMaskSize", {[e] { MaskSize(*e); }, {}, {}, {}});
  Bind("ActionLayoutPreferences", {[e] { Preferences(*e); }, {}, {}, {}});
  // Makes a rule that holds in one edit mode. It serves twice below, as enabled and as visible
  // rule, so the wire settings appear only in mode 5 and the text settings only in mode 8.
  const auto mode = [e](uint32_t m) { return [e, m] { return e->GetMode() == m; }; };
  Bind("ActionLayoutLayerProperties", {[this] {
         if (TLayoutWindow* w = ActiveLayoutWindow()) w->View()->StopDrawing();
         LayerProperties(*engine_, LayerPropertiesRow());
       }, {}, {}, {}});
  Bind("ActionWireThickness", {[e] { EditWireSettings(*e); }, mode(5), {}, mode(5)});
  Bind("ActionTextProperties", {[e] { EditTextSettings(*e); }, mode(8), {}, mode(8)});
  // Enabled when the current item of the symbol tree has a parent. A top-level item, a tree
  // without a current item or no window at all leaves it disabled.
  Bind("ActionArrangeClose", {[e] { e->CloseSymbol(); }, [this] {
         TLayoutWindow* w = ActiveLayoutWindow();
         const QTreeWidgetItem* item = w ? w->SymbolTree()->currentItem() : nullptr;
         return item && item->parent();
       }, {}, {}});
}

void TLomMainWindow::BindViewActions() {
  TLomEngine* e = engine_.get();
  const auto windowOpen = [this] { return ActiveLayoutWindow() != nullptr; };
  // Wraps a view operation so that the active window is looked up at each trigger, not when the
  // binding is made; with no layout window open the handler does nothing.
  const auto onView = [this](auto f) {
    return [this, f] {
      if (TLayoutWindow* w = ActiveLayoutWindow()) f(*w->View());
    };
  };
  Bind("ActionViewZoomin", {[this, e] { if (CurrentLayoutWindow()) e->SetZoomIn(true); }, windowOpen, {}, {}});
  Bind("ActionViewZoomout", {onView([](TLayoutView& v) { v.ZoomOut(); }), windowOpen, {}, {}});
  Bind("ActionViewZoomall", {onView([](TLayoutView& v) { v.ZoomAll(); }), windowOpen, {}, {}});
  Bind("ActionViewRedraw", {onView([](TLayoutView& v) { v.Invalidate(); }), windowOpen, {}, {}});
  // The measuring line of the measure modes: removed, or made a measurement.
  Bind("ActionHideMeasurement", {onView([](TLayoutView& v) { v.CancelMeasure(); }), windowOpen, {}, {}});
  Bind("ActionAddMeasurement", {onView([](TLayoutView& v) { v.AddMeasurement(); }), windowOpen, {}, {}});
  // The rules below capture s by reference and are called long after this method has returned.
  // This relies on Settings() returning a reference to an object that lives as long as the
  // bindings and is updated in place.
  const auto& s = e->Settings();
  Toggle("ActionViewShowGrid", [&s] { return s.ShowGrid; }, [e](bool on) { e->SetShowGrid(on); });
  Toggle("ActionViewFill", [&s] { return s.Fill; }, [e](bool on) { e->SetFill(on); });
  Toggle("ActionViewShowCoordinates", [&s] { return s.ShowCoordinates; },
         [e](bool on) { e->SetShowCoordinates(on); });
  Toggle("ActionViewShowRulers", [&s] { return s.ShowRulers; }, [this, e](bool on) {
    e->SetShowRulers(on);
    if (TLayoutWindow* w = ActiveLayoutWindow()) w->SetRulersVisible(on);
  });
  Toggle("ActionViewLockAspect", [&s] { return s.LockAspect; }, [this, e](bool on) {
    e->SetLockAspect(on);
    if (on) InvalidateCurrentView();
  });
  Toggle("ActionViewShowInteriors", [&s] { return s.ShowInteriors; }, [e](bool on) {
    // Borders are switched on before interiors go off, so this toggle does not leave shapes with
    // neither drawn.
    if (!on) e->SetShowBorders(true);
    e->SetShowInteriors(on);
  });
  Toggle("ActionViewShowBorders", [&s] { return s.ShowBorders; }, [e](bool on) { e->SetShowBorders(on); });
  Toggle("ActionViewShowGroups", [&s] { return s.ShowGroups; }, [e](bool on) { e->SetShowGroups(on); });
  Toggle("ActionViewShowScripts", [&s] { return s.ShowScripts; }, [e](bool on) { e->SetShowScripts(on); });
  Toggle("ActionViewWaferOutline", [e] { return e->Background().ShowWafer; }, [e](bool on) {
    // The field is written directly, with no setter in between, so the repaint has to be asked for
    // here; the mask toggle below does the same.
    e->Background().ShowWafer = on;
    e->RepaintCurrentView();
  });
  Toggle("ActionViewMaskDimensions", [e] { return e->Background().ShowMask; }, [e](bool on) {
    e->Background().ShowMask = on;
    e->RepaintCurrentView();
  });
  // Two actions share one setting through opposite checked rules, so exactly one is ticked after
  // an update. Triggering the ticked one makes Qt clear its tick first; the UpdateActions() call
  // that follows the handler puts it back.
  Bind("ActionViewBkWhite", {[e] { e->SetBackgroundBlack(false); }, {}, [&s] { return !s.BackgroundBlack; }, {}});
  Bind("ActionViewBkBlack", {[e] { e->SetBackgroundBlack(true); }, {}, [&s] { return s.BackgroundBlack; }, {}});
  Bind("ActionViewLevels", {[this] { LevelsQuery(); }, {}, {}, {}});
}

// The help page shipped beside the program, shown by the user's browser.
void TLomMainWindow::HelpContentsExecute() {
  const std::string page = JoinPath(ProgramFolder(), "README.md");
  // The file is tested first so that a missing page and a missing viewer give different messages.
  // A set urlOpener_ takes the place of the desktop service and must likewise return whether it
  // succeeded.
  if (!FileExists(page)) {
    ShowError("The help page " + page + " was not found.");
    return;
  }
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(page));
  const bool opened = urlOpener_ ? urlOpener_(url) : QDesktopServices::openUrl(url);
  if (!opened) ShowError("No program to show " + page + " was found.");
}

// The number of hierarchy levels drawn: asked until valid or cancelled;
// above 30 becomes 30.
void TLomMainWindow::LevelsQuery() {
  std::string text = std::to_string(engine_->Settings().Levels);
  for (;;) {
    if (!Messages().InputBox("Number of levels...", "Number of hierarchy levels shown on the screen:", text))
      return;
    int32_t levels = 0;
    // As with the radius, unreadable text just brings the question back. Of the numbers, 0 is
    // accepted, -1 shows the error and asks again, and 45 is stored as 30.
    if (TextToInt(text, levels) != 0) continue;
    if (levels < 0) {
      ShowError("Number of levels must be a positive number");
      continue;
    }
    engine_->SetLevels(std::min(levels, 30));
    return;
  }
}

// The preconditions are tested here too, since a shortcut can arrive before the rules have been
// refreshed. Drawing is stopped before the symbol changes, and the tree and the view are renewed
// afterwards, so that neither goes on showing the state before the undo.
void TLomMainWindow::UndoExecute() {
  TLayoutWindow* w = ActiveLayoutWindow();
  if (!CurrentLayoutWindow() || !w || !w->GetLayout()) return;
  Layout& layout = *w->GetLayout();
  if (!layout.IsCurrentSymbolModified()) return;
  w->View()->StopDrawing();
  SetProgress(0);
  layout.UndoCurrentSymbol();
  SetProgress(100);
  w->FillSymbolTree();
  w->View()->Invalidate();
}

void TLomMainWindow::TogglePanel(QDockWidget* dock) {
  CurrentLayoutWindow();
  // Works from the dock's real visibility, not from the action's tick, so it stays right when the
  // dock was closed in some other way.
  dock->setVisible(!dock->isVisible());
}

void TLomMainWindow::BindWindowActions() {
  Bind("ActionWindowStyle", {[this] { EditAppearance(this); }, {}, {}, {}});
  const std::pair<const char*, const char*> bars[] = {
      {"ActionShowFile", "filebar"},         {"ActionShowEdit", "editbar"},
      {"ActionShowLayout", "layoutbar"},     {"ActionShowArrange", "arrangebar"},
      {"ActionShowView", "viewbar"},         {"ActionShowHelp", "helpbar"},
      {"ActionShowModeselector", "modebar"}, {"ActionShowLayerSettings", "layersettingsbar"}};
  for (const auto& [action, bar] : bars) {
    // The bar is looked up by object name each time, because AddToolBars() runs after the bindings
    // are made: at this point ToolBar() would still return null. The names must equal those in
    // Bars(); a mismatch leaves the action unticked and without effect on any bar.
    const std::string name = bar;
    Toggle(action, [this, name] { QToolBar* b = ToolBar(name); return b && b->isVisible(); },
           [this, name](bool on) {
             CurrentLayoutWindow();
             if (QToolBar* b = ToolBar(name)) b->setVisible(on);
           });
  }
  Bind("ActionShowLayers", {[this] { TogglePanel(layersDock_); }, {}, [this] { return layersDock_->isVisible(); }, {}});
  const auto allLayers = [this](bool visible) {
    return [this, visible] {
      // The layer list is filled from the clipboard layout, so that layout is changed in any case,
      // even with no window open. The active window's layout has layer visibility of its own and
      // is changed along with it, or its drawing would disagree with the list.
      Layout& global = engine_->ClipboardLayout();
      visible ? global.ShowAllLayers() : global.HideAllLayers();
      if (TLayoutWindow* w = ActiveLayoutWindow()) {
        w->View()->StopDrawing();
        visible ? w->GetLayout()->ShowAllLayers() : w->GetLayout()->HideAllLayers();
        w->View()->Invalidate();
      }
      FillLayerList(global);
    };
  };
  Bind("ActionShowAllLayers", {allLayers(true), {}, {}, {}});
  Bind("ActionHideAllLayers", {allLayers(false), {}, {}, {}});
  Toggle("ActionShowIndices", [this] { return engine_->Settings().ShowLayerIndices; }, [this](bool on) {
    engine_->SetShowLayerIndices(on);
    // The list is refilled after the setting is stored, in that order, so that the rows are made
    // with the new value.
    FillLayerList(engine_->ClipboardLayout());
  });
  Bind("ActionHelpAbout", {[this] { CurrentLayoutWindow(); HelpAboutExecute(); }, {}, {}, {}});
  Bind("ActionHelpContents", {[this] { CurrentLayoutWindow(); HelpContentsExecute(); }, {}, {}, {}});
}

}  // namespace lom
