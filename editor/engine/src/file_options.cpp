/*
 * Asks for DXF options when a DXF file is read or saved and hands them to the database through two
 * callbacks; other formats get the current options without a dialog.
 */
#include "engine/file_options.h"

#include <memory>

#include "database/file_formats.h"
#include "dxf/dxf_options.h"
#include "engine/lom_engine.h"

namespace lom {

bool AskDxfOptions(const std::string& caption, DxfOptions& options) {
  DxfOptionsRequest request;
  request.caption = caption;
  request.options = options;
  if (!Messages().ShowDialog(request)) return false;
  options = request.options;
  return true;
}

void InstallFileOptionSources(TLomEngine& engine, const DxfOptions& initial) {
  // Both callbacks share this one record, so options accepted on import are offered again on
  // export; a cancelled dialog leaves them unchanged.
  auto dxf = std::make_shared<DxfOptions>(initial);
  SetFileOptionSources(
      [&engine, dxf](int32_t format, ReadOptions& options) {
        options.textFont = engine.Settings().TextFont;
        if (format == kFormatDxf && !AskDxfOptions("Import DXF format...", *dxf)) return false;
        options.dxf = *dxf;
        return true;
      },
      [dxf](int32_t format, SaveOptions& options) {
        if (format == kFormatDxf && !AskDxfOptions("DXF output...", *dxf)) return false;
        options.dxf = *dxf;
        return true;
      });
}

}  // namespace lom
