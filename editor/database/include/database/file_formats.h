// File formats of layout documents: the format code chosen by a file name's
// extension, and the readers, writers and one-layer exporters that the
// document dispatches to.
//
// The readers and writers live in their own libraries, which build on the
// database. Each registers itself here with one line at start-up, e.g.
//   SetLayoutReader(kFormatCif, [](Layout& l, const std::string& f, const ReadOptions& o) {
//     return LoadCifFile(l, f, o).Run(); });
// A format with nothing registered is refused as an unknown format.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "database/file_options.h"
#include "platform/messages.h"

namespace lom {

class Layout;

// Format codes of a layout's file (Layout::format).
inline constexpr int32_t kFormatUnknown = 0;
inline constexpr int32_t kFormatCif = 1;
inline constexpr int32_t kFormatGds = 2;
inline constexpr int32_t kFormatDxf = 3;
inline constexpr int32_t kFormatEmk = 4;
inline constexpr int32_t kFormatMann = 5;  // .DWM and .MAN
inline constexpr int32_t kFormatGerber = 6;
inline constexpr int32_t kFormatTap = 7;
inline constexpr int32_t kFormatMsk = 8;  // known by name, never read
inline constexpr int32_t kFormatCount = 9;

// Export types of one layer (Layout::ExportLayer), in the order of the export
// file dialog's filter.
inline constexpr int kExportCif = 1, kExportEmk = 2, kExportMann = 3, kExportPs = 4, kExportEps = 5,
                     kExportGerber = 6, kExportTap = 7, kExportBmp = 8;
inline constexpr int kExportTypeCount = 9;

// The format code of a file name's extension (the text after the last '.' of
// its last path component), compared without regard to letter case.
int32_t FileFormatCodeOf(std::string_view fileName);

// The save-as state of the main window: the last chosen name, format code and
// options. Layout::SaveFile reads the options and clears them after every save.
struct SaveAsState {
  std::string fileName;
  int32_t format = kFormatCif;
  SaveAsOptions options;
};
SaveAsState& SaveAsSettings();

// The extended save-as dialog as data (shown through Messages().ShowDialog):
// the dialog edits the name, the format code (1 CIF, 2 GDS-II, 3 DXF) and the
// options in place.
struct SaveAsRequest : DialogRequest {
  const char* DialogName() const override { return "ExtendedSaveAs"; }
  std::string fileName;
  int32_t format = kFormatCif;
  SaveAsOptions options;
};
// Shows the dialog for a name (empty when none); the preset type follows a
// ".cif", ".gds" or ".dxf" extension of the name, else the last choice. On OK
// the choice is stored in SaveAsSettings() and true returned.
bool ExtendedSaveAs(const std::string& fileName);

// ---- the dispatch table --------------------------------------------------------

// A reader command run once; the caller shows the result's messages.
using LayoutReadFunction = FileResult (*)(Layout& layout, const std::string& fileName,
                                          const ReadOptions& options);
// A writer of the whole layout.
using LayoutSaveFunction = FileResult (*)(Layout& layout, const std::string& fileName,
                                          const SaveOptions& options);
// A writer of one layer.
using LayerExportFunction = FileResult (*)(Layout& layout, const std::string& fileName, int layer,
                                           const SaveOptions& options);

void SetLayoutReader(int32_t format, LayoutReadFunction reader);
void SetLayoutWriter(int32_t format, LayoutSaveFunction writer);
void SetLayerExporter(int exportType, LayerExportFunction exporter);
// The registered function, or null.
LayoutReadFunction LayoutReader(int32_t format);
LayoutSaveFunction LayoutWriter(int32_t format);
// The file extensions (".cif", ".gds" ...) whose format has a registered
// reader, or with forWriting a registered writer, in the order of the
// extension table, joined by ", ": what a file name may end with.
std::string KnownExtensions(bool forWriting);
LayerExportFunction LayerExporter(int exportType);

// ---- the options of a read or save the user started ------------------------------

// The editor fills the options of a file it opens or saves from its settings
// and dialogs (its text font, the DXF options form); false when the user
// cancelled. Installed once at start-up; without one the defaults hold.
using ReadOptionsSource = std::function<bool(int32_t format, ReadOptions& options)>;
using SaveOptionsSource = std::function<bool(int32_t format, SaveOptions& options)>;
void SetFileOptionSources(ReadOptionsSource read, SaveOptionsSource save);
// The options for a read or save of a format; false when cancelled.
bool FillReadOptions(int32_t format, ReadOptions& options);
bool FillSaveOptions(int32_t format, SaveOptions& options);

}  // namespace lom
