// Registers the GDS-II reader and writer with the layout document's format
// table (database/file_formats.h). Call once at start-up, before any layout
// is opened or saved.
#pragma once

namespace lom {

void RegisterGdsFormats();

}  // namespace lom
