// The File menu's commands: new, open (through the engine's open command,
// which also serves the recent files, dropped files, the local socket and
// the command line), save, save as, export of one layer, layer maps.
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "database/layout.h"
#include "database/units.h"
#include "output/metafile_export.h"
#include "platform/messages.h"
#include "shell/print_layout.h"
#include "shell/edit_dialogs.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/ok_right_dlg.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace lom {

namespace {
const char kOpenFilter[] =
    "CIF files (*.cif);;GDS-II files (*.gds);;DXF files (*.dxf);;EMK files (*.emk);;"
    "Mann files (*.dwm *.man);;Gerber RS-274X files (*.gbr);;Drill files (*.tap);;"
    "All layout files (*.cif *.gds *.dxf *.emk *.man *.gbr *.tap)";
}  // namespace

void TLomMainWindow::BindFileActions() {
  TLomEngine* e = engine_.get();
  const auto hasLayout = [e] { return e->HasActiveLayout(); };
  Bind("ActionFileNew", {[this] { CurrentLayoutWindow(); NewLayout(); }, {}, {}, {}});
  Bind("ActionFileOpen", {[this] { FileOpenExecute(); }, {}, {}, {}});
  Bind("ActionFileSave", {[this] { FileSaveExecute(); }, [e] { return e->CanSave(); }, {}, {}});
  Bind("ActionFileSaveAs", {[this] { FileSaveAsExecute(); }, hasLayout, {}, {}});
  Bind("ActionFileExportLayer", {[this] { FileExportLayerExecute(); }, hasLayout, {}, {}});
  Bind("ActionFileReadLayermap", {[this] { ReadLayerMapExecute(); }, {}, {}, {}});
  Bind("ActionFileSaveLayermap", {[this] { SaveLayerMapExecute(); }, {}, {}, {}});
  Bind("ActionFileMetafile", {[this] { FileMetafileExecute(); }, hasLayout, {}, {}});
  Bind("ActionFilePrint", {[this] {
         if (TLayoutWindow* w = ActiveLayoutWindow(); w && CurrentLayoutWindow())
           PrintLayoutWindow(this, *w, &engine_->Background(),
                             engine_->Settings().ShowGrid ? &engine_->Grid() : nullptr,
                             engine_->DrawSettingsForView());
       }, hasLayout, {}, {}});
  Bind("ActionFilePrintSetup", {[this] { CurrentLayoutWindow(); PrintSetup(this); }, {}, {}, {}});
  Bind("ActionFileExit", {[this] { CurrentLayoutWindow(); close(); }, {}, {}, {}});
  for (int n = 0; n < MruList::kMaxEntries; ++n)
    Bind(("ActionMRU" + std::to_string(n + 1)).c_str(), {[this, n] { OpenRecentFile(n); }, {}, {}, {}});
}

// The active view's picture (its client size and visible window) as an EMF,
// or a WMF for a name ending in ".wmf".
void TLomMainWindow::FileMetafileExecute() {
  TLayoutWindow* w = ActiveLayoutWindow();
  if (!w || !w->GetLayout()) return;
  const QString name = QFileDialog::getSaveFileName(
      this, "Create metafile", QString(), "Enhanced metafile (*.emf);;Windows metafile (*.wmf)");
  if (name.isEmpty()) return;
  w->View()->StopDrawing();
  ShowFileMessagesTogether(SaveMetaFile(*w->GetLayout(), MetafileOptions(*w), name.toStdString()));
}

// The picture as the view shows it: its size and window, its drawing
// settings, and the mask plate and wafer outline.
RenderOptions TLomMainWindow::MetafileOptions(TLayoutWindow& w) const {
  const ViewWindow v = w.View()->Window();
  RenderOptions options;
  options.width = std::max(w.View()->width(), 2);
  options.height = std::max(w.View()->height(), 2);
  options.settings = engine_->DrawSettingsForView();
  options.black = options.settings->BackgroundBlack;
  options.fill = options.settings->Fill;
  options.levels = options.settings->Levels;
  options.background = &engine_->Background();
  options.window = UnitRect{dtoi(v.xmin), dtoi(v.ymin), dtoi(v.xmax), dtoi(v.ymax)};
  return options;
}

void TLomMainWindow::OpenRecentFile(int n) {
  const auto& names = engine_->Mru().Names();
  if (n < static_cast<int>(names.size())) engine_->OpenFile(names[static_cast<size_t>(n)]);
}

void TLomMainWindow::FileOpenExecute() {
  CurrentLayoutWindow();
  const QString name = QFileDialog::getOpenFileName(this, "Open", QString(), kOpenFilter,
                                                    &openFilter_);
  if (!name.isEmpty()) engine_->OpenFile(name.toStdString());
}

void TLomMainWindow::FileSaveExecute() {
  TLayoutWindow* w = ActiveLayoutWindow();
  if (!w || !w->GetLayout()) return;
  w->View()->StopDrawing();
  Layout& layout = *w->GetLayout();
  const bool saved = layout.SaveFile(layout.fileName, Layout::FileFormatCode(layout.fileName));
  // Only Open and Save As add to the recent files.
  if (saved && !layout.fileName.empty()) w->setWindowTitle(QString::fromStdString(layout.fileName));
}

bool TLomMainWindow::IsFileOpen(const std::string& name) const {
  for (QMdiSubWindow* sub : mdi_->subWindowList())
    if (auto* w = dynamic_cast<TLayoutWindow*>(sub->widget()))
      if (w->GetLayout() && w->GetLayout()->fileName == name) return true;
  return false;
}

bool TLomMainWindow::OpenLayoutWindow(const std::string& name) {
  return OpenLayoutFile(name) != nullptr;
}

}  // namespace lom

namespace lom {

namespace {

const char kLayerMapReadFilter[] = "Layer map files (*.map)";
const char kLayerMapSaveFilter[] = "Layer map file (*.map)";

// The one place a save runs; it gives whether the file was written as the
// layout's own (an export gives false).
bool SaveLayout(Layout& layout, const SaveAsState& choice) {
  return layout.SaveFile(choice.fileName, choice.format);
}

// The layer to export: a box of the layout's layers, none preselected.
std::optional<int> AskExportLayer(QWidget* parent, const Layout& layout) {
  TOKRightDlg dialog(parent);
  dialog.setWindowTitle("Select layer...");
  auto* box = new QVBoxLayout(dialog.Fields());
  box->addWidget(new QLabel("Layer:"));
  auto* combo = new QComboBox;
  box->addWidget(combo);
  FillLayerComboBox(*combo, layout, -1);
  combo->setCurrentIndex(-1);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const int32_t layer = ComboBoxLayer(*combo, layout);
  if (layer < 0) {
    ShowWarning("No layer was chosen in the list: nothing was exported.");
    return std::nullopt;
  }
  return layer;
}

}  // namespace

std::optional<bool> TLomMainWindow::ShowOptionDialog(DialogRequest& request) {
  const std::string name = request.DialogName();
  if (name == "ExtendedSaveAs") return RunSaveAsDialog(this, static_cast<SaveAsRequest&>(request));
  if (name == "TImportDxfDlg") return dxfDialog_->Run(static_cast<DxfOptionsRequest&>(request));
  return ShowEditDialog(this, request);
}

// Save As: the dialog stores the chosen name, type and options; a save with
// the extensions left out or flattened is an export and keeps the caption.
void TLomMainWindow::FileSaveAsExecute() {
  TLayoutWindow* w = ActiveLayoutWindow();
  if (!CurrentLayoutWindow() || !w || !w->GetLayout()) return;
  Layout& layout = *w->GetLayout();
  if (!ExtendedSaveAs(layout.fileName)) return;
  const SaveAsState choice = SaveAsSettings();
  w->View()->StopDrawing();
  SaveLayout(layout, choice);
  if (!choice.options.noExtensions && !choice.options.flatten)
    w->setWindowTitle(QString::fromStdString(layout.fileName));
  engine_->Mru().Add(choice.fileName);
  UpdateRecentFiles();
  SaveAsSettings().options = {};
}

// Export layer: the layer, then the file; the typed extension gives the
// export type (1 CIF .. 8 bitmap), else the filter selected.
void TLomMainWindow::FileExportLayerExecute() {
  TLayoutWindow* w = ActiveLayoutWindow();
  if (!CurrentLayoutWindow() || !w || !w->GetLayout()) return;
  Layout& layout = *w->GetLayout();
  const std::optional<int> layer = AskExportLayer(this, layout);
  if (!layer) return;
  TExportLayerDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted || dialog.FileName().empty()) return;
  const int type = dialog.Type();
  w->View()->StopDrawing();
  layout.ExportLayer(*layer, dialog.FileName(), type);  // busy while it writes
}

void TLomMainWindow::ReadLayerMapExecute() {
  CurrentLayoutWindow();
  const QString name = QFileDialog::getOpenFileName(this, "Read layer map", QString(), kLayerMapReadFilter);
  if (!name.isEmpty()) ReadLayerMapFile(name.toStdString());
}

// Into the active layout (which then brings its layers into the global
// table and is marked modified), or into the global table without a window.
void TLomMainWindow::ReadLayerMapFile(const std::string& name) {
  TLayoutWindow* w = ActiveLayoutWindow();
  Layout& target = w && w->GetLayout() ? *w->GetLayout() : engine_->ClipboardLayout();
  if (w) w->View()->StopDrawing();
  if (!target.InitLayers(name)) {
    ShowError("Unable to read file!");
    return;
  }
  if (&target != &engine_->ClipboardLayout()) {
    engine_->ClipboardLayout().AssignLayers(target);
    target.SetModified(true);
    w->View()->Invalidate();
  }
  FillLayerList(engine_->ClipboardLayout());
}

void TLomMainWindow::SaveLayerMapExecute() {
  TLayoutWindow* w = ActiveLayoutWindow();
  if (!CurrentLayoutWindow() || !w || !w->GetLayout()) return;
  const QString name = QFileDialog::getSaveFileName(this, "Save layer map", QString(), kLayerMapSaveFilter);
  if (!name.isEmpty() && !w->GetLayout()->WriteLayerMapFile(name.toStdString()))
    ShowError("Unable to write file!");
}

}  // namespace lom
