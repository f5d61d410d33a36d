/*
 * Puts the PostScript, Tap and Bmp exports into the table of layer exporters. Each one fills a
 * request, shows its dialog, writes the file with the confirmed options and shows the messages of
 * the result. A layout without a main symbol or a cancelled dialog returns false before anything
 * is written or a shared setting is replaced.
 */
#include "output/register_writers.h"

#include "database/file_formats.h"
#include "database/layout.h"
#include "database/settings.h"
#include "output/export_options.h"
#include "output/outputsettings.h"

namespace lom {
namespace {

bool ExportPs(Layout& layout, const std::string& fileName, int layer, bool encapsulated) {
  EpsSettings& shared = SharedEpsSettings();
  PsOptionsRequest request;
  request.caption = encapsulated ? "Encapsulated postscript output..." : "Postscript output...";
  request.options.encapsulated = encapsulated;
  request.options.scale = shared.Scale;
  request.options.useMask = shared.UseMask;
  request.options.invert = shared.Invert;
  if (!layout.MainSymbol() || !Messages().ShowDialog(request)) return false;
  shared = {request.options.scale, request.options.useMask, request.options.invert};
  // The mask size does not come from the dialog but from the database settings; with no
  // maskOutline set, the request's own defaults stay.
  if (const auto& outline = DbSettings().maskOutline) {
    const MaskOutline mask = outline();
    request.options.maskWidth = mask.width;
    request.options.maskHeight = mask.height;
  }
  return ShowExportMessages(ExportPsFile(layout, fileName, layer, request.options));
}

bool ExportTap(Layout& layout, const std::string& fileName, int layer) {
  TapOptionsRequest request;
  static_cast<TapSettings&>(request.options) = SharedTapSettings();
  if (!layout.MainSymbol() || !Messages().ShowDialog(request)) return false;
  SharedTapSettings() = request.options;
  return ShowExportMessages(ExportTapFile(layout, fileName, layer, request.options));
}

bool ExportBmp(Layout& layout, const std::string& fileName, int layer) {
  BmpOptionsRequest request;
  // Unlike the others, these options are suggested anew from the layout each time and not kept
  // after the dialog.
  request.options = SuggestBmpOptions(layout);
  if (!layout.MainSymbol() || !Messages().ShowDialog(request)) return false;
  return ShowExportMessages(ExportBmpFile(layout, fileName, layer, request.options));
}

}  // namespace

void RegisterLayerWriters() {
  SetLayerExporter(kExportPs, [](Layout& l, const std::string& f, int layer) { return ExportPs(l, f, layer, false); });
  SetLayerExporter(kExportEps, [](Layout& l, const std::string& f, int layer) { return ExportPs(l, f, layer, true); });
  SetLayerExporter(kExportTap, ExportTap);
  SetLayerExporter(kExportBmp, ExportBmp);
}

}  // namespace lom
