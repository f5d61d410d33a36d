// The layer properties dialog as data: what it shows of one layer, the rules
// of its colour fields, pattern swatches, short names and index change, and
// the write-back into the layout (LoadLayerForm, ApplyLayerForm). The dialog
// only shows and edits a LayerPropsRequest.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/messages.h"

namespace lom {

class Layout;
class LayerDescription;

struct Rgb3 {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb3&) const = default;
};

// The 16 cells of the colour grids (cell 15 is light grey, not white).
const std::array<Rgb3, 16>& ColourGridCells();
int32_t ColourValue(const Rgb3& c);  // red | green << 8 | blue << 16
Rgb3 ColourOf(int32_t value);

// The fill swatches 1..8 and their fill style values (-1 solid, 0..5 the
// hatches, 6 hollow); the outline swatches 1..5 are the outline styles 0..4.
int FillStyleOfPattern(int pattern);
// The swatch of a fill style; nothing for a value outside the table.
std::optional<int> PatternOfFillStyle(int style);
std::optional<int> PatternOfOutlineStyle(int style);

// A colour edit's text: the component when it is an integer 0..255, else
// nothing (the field then turns red and nothing changes).
std::optional<int> ColourComponentOfText(std::string_view text);

struct LayerPropsRequest : DialogRequest {
  const char* DialogName() const override { return "TLayerPropsDlg"; }
  const Layout* layout = nullptr;
  int number = 0;       // the layer edited
  int newNumber = 0;    // the index label: changed only through ChangeIndex
  Rgb3 fill, outline;
  int fillPattern = 1;     // 1..8
  int outlinePattern = 1;  // 1..5
  bool outlineFollowsFill = false;  // "Use fill color for outline"
  std::string name, shortName;
  bool defaultShortNames = true;    // "Use default short names"
  std::string storedShortName;      // shown again when the box is cleared
  std::string dataType;
  bool clearField = true;
  bool backgroundBlack = false;     // the example's background
};

// Fills the request from layer `number` of the layout (the slot must exist).
// Pattern choices whose style lies outside the tables keep the request's
// previous choice.
void LoadLayerForm(const Layout& layout, int number, LayerPropsRequest& q);
// "L" followed by the number: the default short name.
std::string DefaultShortName(int number);
// The "Change..." button: the input box "New index..."; the index label
// changes when the answer is a free slot 0..255. Messages for a bad number,
// "Value must be between 0 and 255" and "Layer already exists!".
void ChangeLayerIndex(LayerPropsRequest& q);
// Writes the form into the layer (look, names with their checks, data type,
// polarity, number) and returns the layer's number afterwards. A rejected
// name or short name is reported and kept; the rest still applies.
int ApplyLayerForm(Layout& layout, const LayerPropsRequest& q);

}  // namespace lom
