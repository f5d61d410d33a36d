/*
 * Fills the layer properties form from a layout's layer and writes the edited form back.
 * LoadLayerForm translates stored colours and styles into colour components and swatch numbers,
 * ChangeLayerIndex only notes a new number in the request, and ApplyLayerForm translates back and
 * moves the layer last. Short names are either all generated from the layer numbers or set one by
 * one, and the request carries which of the two holds.
 */
#include "engine/layer_properties.h"

#include <memory>

#include "database/layer.h"
#include "database/layout.h"
#include "database/units.h"

namespace lom {
namespace {

// Indexed by swatch minus 1: swatch 2 gives style 3, and style 0 is swatch 6. Each style from -1
// to 6 occurs once, which makes the way back unambiguous.
constexpr int kFillStyles[8] = {-1, 3, 4, 5, 2, 0, 1, 6};  // swatches 1..8

bool HasBracket(const std::string& s) { return s.find_first_of("()") != std::string::npos; }

// Another existing layer (slot filled, number different) with this name.
template <typename Field>
bool TakenByOther(const Layout& layout, int number, const std::string& text, Field field) {
  for (int n = 0; n < Layout::kLayerSlots; ++n) {
    const LayerDescription* l = layout.Layer(n);
    // Skipping the layer's own number lets it keep its present name.
    if (l && n != number && field(*l) == text) return true;
  }
  return false;
}

void SetDefaultShortNames(Layout& layout) {
  for (int n = 0; n < Layout::kLayerSlots; ++n)
    if (LayerDescription* l = layout.Layer(n)) l->shortName = DefaultShortName(n);
}

bool AllShortNamesDefault(const Layout& layout) {
  for (int n = 0; n < Layout::kLayerSlots; ++n) {
    const LayerDescription* l = layout.Layer(n);
    if (l && l->shortName != DefaultShortName(n)) return false;
  }
  return true;
}

// A name or short name: refused (kept) after the messages, else taken.
void ApplyName(Layout& layout, int number, const std::string& text, std::string LayerDescription::*field,
               const char* takenMessage) {
  bool refused = false;
  if (TakenByOther(layout, number, text, [field](const LayerDescription& l) { return l.*field; })) {
    ShowError(takenMessage);
    refused = true;
  }
  if (HasBracket(text)) {
    ShowError("The layer name cannot contain the '(' or ')' characters!");
    refused = true;
  }
  if (!refused) layout.Layer(number)->*field = text;
}

// Moves the layer and every object on it to a free slot.
void Renumber(Layout& layout, int from, int to) {
  LayerDescription* old = layout.Layer(from);
  layout.ChangeLayerNumber(from, to);
  // The copy must be made while the old description still exists, so the delete comes after it.
  layout.SetLayer(std::make_unique<LayerDescription>(to, *old));
  layout.DeleteLayer(from);
  if (layout.currentLayer == from) layout.currentLayer = to;
}

}  // namespace

const std::array<Rgb3, 16>& ColourGridCells() {
  static const std::array<Rgb3, 16> cells = {{{0, 0, 0},       {128, 0, 0},   {0, 128, 0},
                                              {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
                                              {0, 128, 128},   {192, 192, 192}, {128, 128, 128},
                                              {255, 0, 0},     {0, 255, 0},   {255, 255, 0},
                                              {0, 0, 255},     {255, 0, 255}, {0, 255, 255},
                                              {224, 224, 224}}};
  return cells;
}

// Red is in the lowest byte: {255, 128, 0} gives 255 + 128 * 256 = 33023. Each part must be within
// 0 to 255, or it spills into the next.
int32_t ColourValue(const Rgb3& c) { return c.r | (c.g << 8) | (c.b << 16); }
Rgb3 ColourOf(int32_t v) { return {v & 255, (v >> 8) & 255, (v >> 16) & 255}; }

int FillStyleOfPattern(int pattern) {
  return pattern >= 1 && pattern <= 8 ? kFillStyles[pattern - 1] : kFillStyles[0];
}

std::optional<int> PatternOfFillStyle(int style) {
  for (int p = 1; p <= 8; ++p)
    if (kFillStyles[p - 1] == style) return p;
  return std::nullopt;
}

std::optional<int> PatternOfOutlineStyle(int style) {
  if (style < 0 || style > 4) return std::nullopt;
  return style + 1;
}

std::optional<int> ColourComponentOfText(std::string_view text) {
  int32_t v = 0;
  // A point or comma is refused even when the number itself would parse, so 12.5 is no component.
  if (TextToIntQuiet(text, v) || text.find_first_of(".,") != std::string_view::npos) return std::nullopt;
  if (v < 0 || v > 255) return std::nullopt;
  return v;
}

std::string DefaultShortName(int number) { return "L" + std::to_string(number); }

// The layer must exist, since its pointer is followed without a test.
void LoadLayerForm(const Layout& layout, int number, LayerPropsRequest& q) {
  const LayerDescription& l = *layout.Layer(number);
  q.layout = &layout;
  q.number = q.newNumber = number;
  q.fill = ColourOf(l.FillColor());
  q.outline = ColourOf(l.OutlineColor());
  // A style without a swatch keeps the pattern the request came with.
  q.fillPattern = PatternOfFillStyle(l.FillStyle()).value_or(q.fillPattern);
  q.outlinePattern = PatternOfOutlineStyle(l.OutlineStyle()).value_or(q.outlinePattern);
  // Nothing stores the link itself: an outline that merely has the same colour as the fill also
  // loads as following it.
  q.outlineFollowsFill = l.OutlineColor() == l.FillColor();
  q.name = l.name;
  q.dataType = std::to_string(l.dataType);
  q.defaultShortNames = AllShortNamesDefault(layout);
  q.storedShortName = l.shortName;
  q.shortName = q.defaultShortNames ? DefaultShortName(number) : l.shortName;
  q.clearField = l.clearField != 0;
}

void ChangeLayerIndex(LayerPropsRequest& q) {
  std::string text = std::to_string(q.newNumber);
  if (!Messages().InputBox("New index...", "Enter a new, unused index (0..255):", text)) return;
  int32_t n = 0;
  if (TextToInt(text, n) != 0) return;
  if (n < 0 || n > 255) {
    ShowError("Value must be between 0 and 255");
    return;
  }
  // Tested before the slot check, since the layer's own slot is filled. It also lets the user take
  // back a number chosen earlier.
  if (n == q.number) {
    q.newNumber = n;
    return;
  }
  if (q.layout && q.layout->Layer(n)) {
    ShowError("Layer already exists!");
    return;
  }
  q.newNumber = n;
  if (q.defaultShortNames) q.shortName = DefaultShortName(n);
}

// Returns the number the layer ends up with. Colours, styles and names are taken before the data
// type is parsed, so a bad data type holds back only the data type, the clear field and the move.
int ApplyLayerForm(Layout& layout, const LayerPropsRequest& q) {
  LayerDescription* l = layout.Layer(q.number);
  if (!l) return q.number;
  l->SetFillColor(ColourValue(q.fill));
  l->SetFillStyle(FillStyleOfPattern(q.fillPattern));
  l->SetOutlineColor(ColourValue(q.outlineFollowsFill ? q.fill : q.outline));
  l->SetOutlineStyle(q.outlinePattern >= 1 && q.outlinePattern <= 5 ? q.outlinePattern - 1 : 0);
  ApplyName(layout, q.number, q.name, &LayerDescription::name, "Layer name already exists!");
  if (q.defaultShortNames)
    SetDefaultShortNames(layout);
  else
    ApplyName(layout, q.number, q.shortName, &LayerDescription::shortName,
              "Short layer name already exists!");
  int32_t dataType = 0;
  if (TextToInt(q.dataType, dataType) != 0) return q.number;
  l->dataType = dataType;
  l->clearField = q.clearField ? 1 : 0;
  const int to = q.newNumber;
  // The slot is looked up again here, as the move would otherwise replace an existing layer.
  if (to == q.number || to < 0 || to >= Layout::kLayerSlots || layout.Layer(to)) return q.number;
  Renumber(layout, q.number, to);
  // The default short names follow the numbers, so a renumbered layer keeps
  // writing its own number into CIF files.
  if (q.defaultShortNames) SetDefaultShortNames(layout);
  return to;
}

}  // namespace lom
