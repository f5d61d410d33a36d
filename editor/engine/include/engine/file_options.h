// The editor's side of opening and saving a file: the options the readers
// and writers are handed (database/file_options.h) come from the engine's
// settings and from the forms the user fills in first.
#pragma once

#include <string>

#include "database/file_options.h"

namespace lom {

class TLomEngine;

// Shows the DXF options form (caption "Import DXF format..." or "DXF
// output...") with the options given; on OK stores the edited texts there
// and returns true.
bool AskDxfOptions(const std::string& caption, DxfOptions& options);

// Installs the engine as the source of the options of every read and save
// the user starts: texts get the engine's text font, a DXF read or save asks
// the DXF form first, starting from `dxf` (the [Dxf] values read at start-up)
// and remembering the last answers while the program runs.
void InstallFileOptionSources(TLomEngine& engine, const DxfOptions& dxf = {});

}  // namespace lom
