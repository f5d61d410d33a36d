// The PostScript and EPS writer of one layer. The hierarchy is kept: every
// symbol that another symbol uses becomes a procedure "sym<number>", and
// references and arrays become calls of it under gsave/grestore with
// translate, rotate and scale. Every shape of the layer is filled in black
// (white on a black extent with invert); wires are stroked with their width
// and end style. Lines end with CR LF; numbers are written in the C locale.
//
//   PsOptions o; o.encapsulated = true;
//   FileResult r = ExportPsFile(layout, "out.eps", 1, o);
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "output/export_result.h"

namespace lom {

class Layout;

struct PsOptions {
  bool encapsulated = false;  // EPS instead of a PostScript page
  double scale = 1.0;         // "Scaling factor:"
  bool useMask = false;       // "Use Mask dimensions": the extent is the mask about the origin
  bool invert = false;        // "Invert output": white shapes on a black extent
  int32_t maskWidth = 0, maskHeight = 0;  // database units; read with useMask
  std::string creationDate;   // "%%CreationDate:" text; empty: the local date and time now
  int64_t maxBytes = kMaxExportBytes;  // a larger file is refused
};

// Writes the layer to out. The main symbol's bounds are brought up to date
// first. A layer without objects writes a valid file with an empty extent
// at the origin and says so in the result. A layout that the flattening
// writers refuse (more objects than MaxFlatObjects, nested too deep) is
// refused with the same message and nothing written.
FileResult WritePs(Layout& layout, int layer, const PsOptions& options, std::ostream& out);
FileResult ExportPsFile(Layout& layout, const std::string& fileName, int layer,
                          const PsOptions& options);

// The local date and time in the user's short formats.
std::string LocalDateTimeText();

}  // namespace lom
