// Cross sections of a symbol: for every visible layer, which pieces of a
// straight line through the layout the layer's objects cover, through
// references and arrays. Geometry is in database units; the section frame
// maps layout coordinates to (distance along the line from its start,
// signed distance from the line).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/transform_matrix.h"
#include "xsection/gap_list.h"

namespace lom {

class Layout;
class SymbolDescription;

struct SectionLine {
  int32_t x1 = 0, y1 = 0, x2 = 10000, y2 = 0;
};

// Length of the line in micrometres; 0 when its ends coincide.
double SectionLengthMicrons(const SectionLine& line);
// The frame of a line of non-zero length.
TransformMatrix SectionFrame(const SectionLine& line);

// Removes from the gaps what the symbol's objects on the layer cover, walking
// referenced symbols and array elements (cycles and runaway depth are not
// followed). `length` is L, the line's length in database units.
void CrossSectionOfSymbol(const Layout& layout, const SymbolDescription& symbol, int layer,
                          int32_t length, const TransformMatrix& frame, CSGapList& gaps);

// One layer of a section.
struct LayerSection {
  int number = 0;
  std::string name;
  bool clearField = true;
  int32_t fillColor = 0;
  std::vector<int32_t> gaps;  // the gap list's boundaries
};

struct CrossSection {
  double lengthMicrons = 0;
  int32_t length = 0;  // L in database units
  std::vector<LayerSection> layers;  // visible layers 0..254 in number order
  std::string error;                 // why nothing was calculated, or ""
};

// The section of every visible layer of slots 0..254 (layer 255 never takes
// part). A line of length 0 and a symbol that would flatten to more objects
// than the settings allow give an error and no layers.
CrossSection ComputeCrossSection(const Layout& layout, const SymbolDescription& symbol,
                                 const SectionLine& line);

}  // namespace lom
