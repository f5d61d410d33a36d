/*
 * Holds the look and the attributes of one layer: names, colours, styles, data type and clear
 * field. Construction fills in what the caller left out and ends in Normalise, which brings
 * colours and styles into range. The setters store their value as given, without that step, and
 * raise lookVersion_ only on a real change, so a remembered count shows whether the look has
 * changed since.
 */
#include "database/layer.h"

namespace lom {
namespace {

constexpr int32_t kDefaultColors[16] = {
    Rgb(0, 128, 128),   Rgb(128, 128, 224), Rgb(96, 224, 96),  Rgb(32, 160, 160),
    Rgb(198, 188, 185), Rgb(128, 0, 128),   Rgb(128, 128, 0),  Rgb(192, 192, 192),
    Rgb(128, 128, 128), Rgb(0, 0, 255),     Rgb(0, 255, 0),    Rgb(0, 255, 255),
    Rgb(255, 0, 0),     Rgb(255, 0, 255),   Rgb(255, 255, 0),  Rgb(224, 224, 224),
};

}  // namespace

// The mask repeats the table every 16 layers and keeps the index valid for any number: 17 gives
// entry 1.
int32_t LayerDescription::DefaultColor(int32_t number) { return kDefaultColors[number & 15]; }

LayerDescription::LayerDescription(int32_t number, std::string_view layerName, int32_t fillColor,
                                   int32_t outlineColor, int32_t fillStyle, int32_t outlineStyle,
                                   int32_t dataType_, int32_t clearField_)
    : name(layerName.empty() ? "Layer " + std::to_string(number) : std::string(layerName)),
      shortName("L" + std::to_string(number)),
      dataType(dataType_),
      clearField(clearField_),
      number_(number),
      fillColor_(fillColor),
      outlineColor_(outlineColor),
      fillStyle_(fillStyle),
      outlineStyle_(outlineStyle) {
  // A fill colour of -1 asks for the default look, which also replaces any outline colour and
  // styles that were passed in.
  if (fillColor == -1) {
    fillColor_ = outlineColor_ = DefaultColor(number);
    fillStyle_ = kFillSolid;
    outlineStyle_ = 0;
  }
  Normalise();
}

LayerDescription::LayerDescription(int32_t number, const LayerDescription& source)
    : LayerDescription(source) {
  number_ = number;
  // The copy is a layer of its own, so its count of changes starts afresh.
  lookVersion_ = 0;
  Normalise();
}

// A missing outline colour takes the fill colour; styles out of range fall
// back to solid.
void LayerDescription::Normalise() {
  if (outlineColor_ < 0) outlineColor_ = fillColor_;
  if (fillStyle_ < 0 || fillStyle_ > 6) fillStyle_ = kFillSolid;
  if (outlineStyle_ < 0 || outlineStyle_ > 4) outlineStyle_ = 0;
}

void LayerDescription::SetFillColor(int32_t color) {
  if (color == fillColor_) return;
  fillColor_ = color;
  ++lookVersion_;
}

void LayerDescription::SetOutlineColor(int32_t color) {
  if (color == outlineColor_) return;
  outlineColor_ = color;
  ++lookVersion_;
}

void LayerDescription::SetFillStyle(int32_t style) {
  if (style == fillStyle_) return;
  fillStyle_ = style;
  ++lookVersion_;
}

void LayerDescription::SetOutlineStyle(int32_t style) {
  if (style == outlineStyle_) return;
  outlineStyle_ = style;
  ++lookVersion_;
}

}  // namespace lom
