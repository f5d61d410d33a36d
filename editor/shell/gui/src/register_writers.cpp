/*
 * Connects the single-layer export formats to their writers through an options dialog. Each
 * exporter fills a request with starting options, shows the dialog, remembers the accepted options
 * where the format has shared settings, and then runs the writer between progress 0 and 100. A
 * layout without a main symbol or a cancelled dialog ends in a failed result before any file is
 * written. RegisterLayerWriters has to run before these formats can be exported.
 */
#include "shell/register_writers.h"

#include "database/file_formats.h"
#include "database/file_options.h"
#include "database/layout.h"
#include "database/settings.h"
#include "output/bmp_writer.h"
#include "output/emk_writer.h"
#include "output/export_options.h"
#include "output/gerber_writer.h"
#include "output/mann_writer.h"
#include "output/ps_writer.h"
#include "output/tap_writer.h"
#include "output/outputsettings.h"

#include <functional>

namespace lom {
namespace {

// The busy state (cursor and progress bar) while a file is written: after
// its options dialog, before its messages.
FileResult Writing(const std::function<FileResult()>& write) {
  Messages().SetProgress(0);
  FileResult result = write();
  Messages().SetProgress(100);
  return result;
}

// A dialog the user cancelled: nothing written, nothing to show.
FileResult Cancelled() {
  FileResult result;
  return result.Fail();
}

// Serves both PostScript formats, which therefore share one set of remembered scale, mask and
// invert settings; the encapsulated flag changes the caption and is passed on in the options.
FileResult ExportPs(Layout& layout, const std::string& fileName, int layer, bool encapsulated) {
  EpsSettings& shared = SharedEpsSettings();
  PsOptionsRequest request;
  request.caption = encapsulated ? "Encapsulated postscript output..." : "Postscript output...";
  request.options.encapsulated = encapsulated;
  request.options.scale = shared.Scale;
  request.options.useMask = shared.UseMask;
  request.options.invert = shared.Invert;
  // The main symbol is tested first, so an empty layout never brings up the dialog. The other
  // exporters keep the same order.
  if (!layout.MainSymbol() || !Messages().ShowDialog(request)) return Cancelled();
  // The values are assigned by position, so they must stay in the order of the fields of
  // EpsSettings.
  shared = {request.options.scale, request.options.useMask, request.options.invert};
  // The callback is optional; without it the mask width and height keep the defaults of the
  // request.
  if (const auto& outline = DbSettings().maskOutline) {
    const MaskOutline mask = outline();
    request.options.maskWidth = mask.width;
    request.options.maskHeight = mask.height;
  }
  return Writing([&] { return ExportPsFile(layout, fileName, layer, request.options); });
}

FileResult ExportTap(Layout& layout, const std::string& fileName, int layer, const SaveOptions&) {
  TapOptionsRequest request;
  // Copies only the TapSettings part; the other members of the options keep their defaults and are
  // not remembered between exports.
  static_cast<TapSettings&>(request.options) = SharedTapSettings();
  if (!layout.MainSymbol() || !Messages().ShowDialog(request)) return Cancelled();
  SharedTapSettings() = request.options;
  return Writing([&] { return ExportTapFile(layout, fileName, layer, request.options); });
}

FileResult ExportBmp(Layout& layout, const std::string& fileName, int layer, const SaveOptions&) {
  BmpOptionsRequest request;
  // The starting options are derived from the layout on each call, and the user's choices are not
  // stored for the next export.
  request.options = SuggestBmpOptions(layout);
  if (!layout.MainSymbol() || !Messages().ShowDialog(request)) return Cancelled();
  return Writing([&] { return ExportBmpFile(layout, fileName, layer, request.options); });
}

FileResult ExportEmk(Layout& layout, const std::string& fileName, int layer, const SaveOptions&) {
  EmkOptionsRequest request;
  request.options = SharedEmkOptions();
  if (!layout.MainSymbol() || !Messages().ShowDialog(request)) return Cancelled();
  SharedEmkOptions() = request.options;
  return Writing([&] { return ExportEmkFile(layout, fileName, layer, request.options); });
}

// The options are stored before writing starts, so they are remembered even if the writer then
// fails.
FileResult ExportMann(Layout& layout, const std::string& fileName, int layer, const SaveOptions&) {
  MannOptionsRequest request;
  request.options = SharedMannOptions();
  if (!layout.MainSymbol() || !Messages().ShowDialog(request)) return Cancelled();
  SharedMannOptions() = request.options;
  return Writing([&] { return ExportManFile(layout, fileName, layer, request.options); });
}

FileResult ExportGerber(Layout& layout, const std::string& fileName, int layer, const SaveOptions&) {
  GerberOptionsRequest request;
  request.settings = SharedGerberSettings();
  request.apertures = SharedApertureTable();
  if (!layout.MainSymbol()) return Cancelled();
  const bool ok = Messages().ShowDialog(request);
  // Aperture edits are kept even when the dialog is cancelled, whereas the other Gerber settings
  // are stored only after OK. This line must therefore stay before the check of ok.
  if (request.aperturesChanged) SharedApertureTable() = request.apertures;
  if (!ok) return Cancelled();
  SharedGerberSettings() = request.settings;
  GerberOptions options;
  static_cast<GerberSettings&>(options) = request.settings;
  // The writer gets the shared table, so a changed table reaches the file only because it was
  // stored above.
  options.apertures = SharedApertureTable();
  return Writing([&] { return ExportGbrFile(layout, fileName, layer, options); });
}

}  // namespace

void RegisterLayerWriters() {
  SetLayerExporter(kExportGerber, ExportGerber);
  // The lambdas fix the encapsulated flag, which the common exporter signature has no room for.
  SetLayerExporter(kExportPs, [](Layout& l, const std::string& f, int layer, const SaveOptions&) { return ExportPs(l, f, layer, false); });
  SetLayerExporter(kExportEps, [](Layout& l, const std::string& f, int layer, const SaveOptions&) { return ExportPs(l, f, layer, true); });
  SetLayerExporter(kExportEmk, ExportEmk);
  SetLayerExporter(kExportMann, ExportMann);
  SetLayerExporter(kExportTap, ExportTap);
  SetLayerExporter(kExportBmp, ExportBmp);
}

}  // namespace lom
