// Opening, saving and exporting a layout: the dispatch by format code to the
// registered readers and writers, and what the document does around them.
#include "database/layout.h"
#include "database/settings.h"
#include "database/undo_list.h"
#include "platform/fileutil.h"
#include "platform/messages.h"

namespace lom {
namespace {

constexpr const char* kUnknownFormat = "Unknown file format";
constexpr const char* kUnableToSave =
    "Unable to save file! Please try again using a different folder or file name.";

bool IsHierarchicalFormat(int32_t format) { return format >= kFormatCif && format <= kFormatDxf; }

}  // namespace

bool Layout::ReadWithRegisteredReader(const std::string& path) {
  const LayoutReadFunction reader = LayoutReader(format);
  if (!reader) {
    ShowError(kUnknownFormat);
    return false;
  }
  if (!reader(*this, path)) return false;
  if (IsHierarchicalFormat(format)) ChooseMainSymbol();
  if (format == kFormatCif) MainSymbol()->GuidesToRulers();
  return true;
}

bool Layout::OpenFile(const std::string& path) {
  if (!FileExists(path)) return false;
  Clear();
  fileName = path;
  Messages().SetProgress(0);
  format = FileFormatCode(path);
  const bool ok = ReadWithRegisteredReader(path);
  if (ok) {
    UpdateMainSymbolBounds();
    MainSymbol()->UpdateSelection();
  } else if (view_) {
    view_->RequestClose();
  }
  Messages().SetProgress(100);
  for (const auto& s : symbols_) {
    s->UndoList().Clear();
    s->UndoList().SetRecording(true);
  }
  modified_ = false;
  return ok;
}

bool Layout::SaveFile(const std::string& path, int32_t formatCode) {
  std::string name = path;
  int32_t code = formatCode;
  if (name.empty()) {
    if (!fileName.empty() && IsHierarchicalFormat(format)) {
      name = fileName;
      code = format;
    } else {
      if (!ExtendedSaveAs(fileName)) return false;
      name = SaveAsSettings().fileName;
      code = SaveAsSettings().format;
    }
  }
  if (SymbolDescription* current = CurrentSymbol()) current->GuidesFromRulers();

  SaveAsOptions& options = SaveAsSettings().options;
  const LayoutSaveFunction writer = IsHierarchicalFormat(code) ? LayoutWriter(code) : nullptr;
  bool ok = false;
  if (IsHierarchicalFormat(code) && !writer)
    ShowError(kUnknownFormat);
  else if (!(ok = writer && writer(*this, name, options)))
    ShowError(kUnableToSave);
  // Without the extensions or flattened the file is an export: the layout
  // keeps its name, format and modified state.
  if (options.noExtensions || options.flatten) ok = false;
  options = {};
  if (!ok) return false;

  fileName = name;
  format = code;
  for (const auto& s : symbols_) s->UndoList().Clear();
  modified_ = false;
  CheckMaskSize();
  return true;
}

void Layout::CheckMaskSize() {
  const auto& outline = DbSettings().maskOutline;
  if (!outline) return;
  const MaskOutline mask = outline();
  SymbolDescription* main = MainSymbol();
  if (!mask.shown || !main) return;
  main->InvalidateBounds();
  main->UpdateBounds();
  const BoundingBox& b = main->Bounds();
  const int32_t halfWidth = mask.width / 2, halfHeight = mask.height / 2;
  if (b.xmin < -halfWidth || b.xmax > halfWidth || b.ymin < -halfHeight || b.ymax > halfHeight)
    ShowWarning("The layout contains objects outside the mask dimensions!");
}

bool Layout::ExportLayer(int layer, const std::string& path, int exportType) {
  if (path.empty() || exportType < 1 || exportType >= kExportTypeCount) return false;
  const LayerExportFunction exporter = LayerExporter(exportType);
  if (!exporter) {
    ShowError(kUnknownFormat);
    return false;
  }
  return exporter(*this, path, layer);
}

}  // namespace lom
