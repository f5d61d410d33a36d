// The metafile export: the picture of a layout view saved as an EMF, or as a
// WMF when the name ends in ".wmf" (any case). The view's own drawing paints
// on a device whose paint engine records the drawing commands, so the file
// holds the same picture as vector commands at 96 dpi. The file goes to a
// temporary file beside the target, which replaces an existing file only
// once the picture is complete.
#pragma once

#include <string>

#include "output/export_result.h"
#include "viewmodel/draw_budget.h"
#include "viewmodel/render_options.h"

namespace lom {

class Layout;

// The current symbol as a freshly opened view of the options' size shows it.
// A picture drawn in part for the drawing's bound is written with a warning.
FileResult SaveMetaFile(Layout& layout, const RenderOptions& options, const std::string& fileName);

// The bytes of that picture; `bound`, when given, tells whether placements
// were left undrawn for the drawing's bound, and which.
std::string MetafileBytes(Layout& layout, const RenderOptions& options, bool wmf, DrawBound* bound = nullptr);

}  // namespace lom
