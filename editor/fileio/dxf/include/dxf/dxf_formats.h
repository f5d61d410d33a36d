// Registers the DXF reader and writer with the layout document's format
// table (database/file_formats.h). Call once at start-up.
#pragma once

namespace lom {

void RegisterDxfFormats();

}  // namespace lom
