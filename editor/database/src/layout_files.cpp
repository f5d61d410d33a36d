// Opening, saving and exporting a layout: the dispatch by format code to the
// registered readers and writers, and what the document does around them.
#include "database/layout.h"

#include <new>

#include "database/hierarchy_walk.h"
#include "database/settings.h"
#include "database/undo_list.h"
#include "platform/fileutil.h"
#include "platform/messages.h"

namespace lom {
namespace {

constexpr const char* kUnknownFormat = "Unknown file format";
constexpr const char* kNotEnoughMemory = "There is not enough memory to read the file.";
constexpr const char* kUnableToSave =
    "Unable to save file! Please try again using a different folder or file name.";

bool IsHierarchicalFormat(int32_t format) { return format >= kFormatCif && format <= kFormatDxf; }

}  // namespace

FileResult Layout::ReadWithRegisteredReader(const std::string& path, const ReadOptions& options) {
  FileResult result;
  const LayoutReadFunction reader = LayoutReader(format);
  if (!reader) {
    result.Error(kUnknownFormat);
    return result.Fail();
  }
  try {
    result = reader(*this, path, options);
  } catch (const std::bad_alloc&) {
    // What a reader could not allocate ends its read, never the program.
    Clear();
    result = FileResult{};
    result.Error(kNotEnoughMemory);
    return result.Fail();
  }
  if (!result.ok) return result;
  if (IsHierarchicalFormat(format)) ChooseMainSymbol();
  if (format == kFormatCif) MainSymbol()->GuidesToRulers();
  return result;
}

bool Layout::OpenFile(const std::string& path) {
  if (!FileExists(path)) return false;
  ReadOptions options;
  options.progress = [](int percent) { Messages().SetProgress(percent); };
  if (!FillReadOptions(FileFormatCode(path), options)) {
    if (view_) view_->RequestClose();
    return false;
  }
  const FileResult result = OpenFile(path, options);
  ShowFileMessages(result);
  return result.ok;
}

FileResult Layout::OpenFile(const std::string& path, const ReadOptions& options) {
  FileResult result;
  if (!FileExists(path)) return result.Fail();
  Clear();
  fileName = path;
  ReportProgress(options.progress, 0);
  format = FileFormatCode(path);
  result = ReadWithRegisteredReader(path, options);
  if (result.ok) RefuseTooDeep(result);
  if (result.ok) {
    UpdateMainSymbolBounds();
    MainSymbol()->UpdateSelection();
  } else if (view_) {
    view_->RequestClose();
  }
  ReportProgress(options.progress, 100);
  for (const auto& s : symbols_) {
    s->UndoList().Clear();
    s->UndoList().SetRecording(true);
  }
  modified_ = false;
  return result;
}

// A file nesting symbols deeper than the walks follow is refused whole: its
// deepest geometry would be missing from every export and count.
void Layout::RefuseTooDeep(FileResult& result) {
  const SymbolDescription* main = MainSymbol();
  if (!main || HierarchyDepth(*this, *main, HierarchyWalk::kMaxDepth) < HierarchyWalk::kMaxDepth)
    return;
  Clear();
  result.Error(DepthLimitMessage() + " The file was not opened.");
  result.Fail();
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
  SaveOptions options;
  options.saveAs = SaveAsSettings().options;
  SaveAsSettings().options = {};
  options.circleSegments = DbSettings().circleNumSegments;
  options.ringSegments = DbSettings().ringNumSegments;
  options.progress = [](int percent) { Messages().SetProgress(percent); };
  if (IsHierarchicalFormat(code) && !FillSaveOptions(code, options)) return false;
  // The busy state spans the writing only: not the options asked before,
  // nor the messages shown after.
  Messages().SetProgress(0);
  const FileResult result = SaveFile(name, code, options);
  Messages().SetProgress(100);
  ShowFileMessagesTogether(result);
  // Without the extensions or flattened the file is an export.
  const bool exported = options.saveAs.noExtensions || options.saveAs.flatten;
  return result.ok && !exported;
}

FileResult Layout::SaveFile(const std::string& name, int32_t code, const SaveOptions& options) {
  if (SymbolDescription* current = CurrentSymbol()) current->GuidesFromRulers();
  FileResult result;
  const LayoutSaveFunction writer = IsHierarchicalFormat(code) ? LayoutWriter(code) : nullptr;
  if (IsHierarchicalFormat(code) && !writer) {
    result.Error(kUnknownFormat);
    return result.Fail();
  }
  if (writer) result = writer(*this, name, options);
  if (!writer || !result.ok) {
    result.Error(kUnableToSave);
    return result.Fail();
  }
  // Opening refuses a file nesting deeper than the walks follow; a layout that
  // grew that deep is saved whole, with a warning that it will not open.
  const SymbolDescription* main = MainSymbol();
  if (main && HierarchyDepth(*this, *main, HierarchyWalk::kMaxDepth) >= HierarchyWalk::kMaxDepth)
    result.Warning(DepthLimitMessage() + " The file was saved whole, but it will not open again.");
  // Without the extensions or flattened the file is an export: the layout
  // keeps its name, format and modified state.
  if (options.saveAs.noExtensions || options.saveAs.flatten) return result;
  fileName = name;
  format = code;
  for (const auto& s : symbols_) s->UndoList().Clear();
  modified_ = false;
  CheckMaskSize(result);
  return result;
}

void Layout::CheckMaskSize(FileResult& result) {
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
    result.Warning("The layout contains objects outside the mask dimensions!");
}

bool Layout::ExportLayer(int layer, const std::string& path, int exportType) {
  if (path.empty() || exportType < 1 || exportType >= kExportTypeCount) return false;
  const LayerExportFunction exporter = LayerExporter(exportType);
  if (!exporter) {
    ShowError(kUnknownFormat);
    return false;
  }
  // A layer the layout does not have would give a file of its header alone
  // over the target: refused, the target left as it was.
  if (const std::string missing = MissingLayerText(layer); !missing.empty()) {
    ShowError(missing);
    return false;
  }
  SaveOptions options;
  options.saveAs = SaveAsSettings().options;
  options.circleSegments = DbSettings().circleNumSegments;
  options.ringSegments = DbSettings().ringNumSegments;
  const FileResult result = exporter(*this, path, layer, options);
  Messages().SetProgress(100);  // whatever the writer left running ends before the messages
  ShowFileMessagesTogether(result);
  return result.ok;
}

}  // namespace lom
