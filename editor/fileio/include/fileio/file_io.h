// The layout file formats of this library, registered with the layout
// document's dispatch table (database/file_formats.h). The engine and the
// test driver call RegisterFileFormats() once at start-up, before any layout
// is opened or saved.
#pragma once

namespace lom {

// CIF: the reader for ".cif", the writer for the CIF save and the one-layer
// CIF export (which takes the options of the last save-as dialog).
void RegisterFileFormats();

}  // namespace lom
