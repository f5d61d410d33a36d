// One mask layer: number 0..255, names, drawing look, GDS-II data type and
// polarity, and the view states visible, locked and current. The database
// keeps the look as plain integers; the view makes its pens and brushes from
// them and rebuilds them when LookVersion() changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lom {

// Colours are 0x00BBGGRR: red in bits 0-7, green 8-15, blue 16-23.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Fill styles: -1 solid, 0..5 the hatches (horizontal, vertical, forward
// diagonal, backward diagonal, cross, diagonal cross), 6 hollow.
// Outline styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
inline constexpr int kFillSolid = -1, kFillHollow = 6;

class LayerDescription {
 public:
  // A fill colour of -1 gives the default look of the number (default colour
  // for fill and outline, solid fill, solid outline). An empty name becomes
  // "Layer <n>"; the short name is always "L<n>".
  LayerDescription(int32_t number, std::string_view name, int32_t fillColor,
                   int32_t outlineColor, int32_t fillStyle, int32_t outlineStyle,
                   int32_t dataType, int32_t clearField);
  // A copy of every field but the number (the short name is copied as it is).
  LayerDescription(int32_t number, const LayerDescription& source);

  // The default colour of a layer number (chosen by number & 15).
  static int32_t DefaultColor(int32_t number);

  int32_t Number() const { return number_; }
  int32_t FillColor() const { return fillColor_; }
  int32_t OutlineColor() const { return outlineColor_; }
  int32_t FillStyle() const { return fillStyle_; }
  int32_t OutlineStyle() const { return outlineStyle_; }
  void SetFillColor(int32_t color);
  void SetOutlineColor(int32_t color);
  void SetFillStyle(int32_t style);
  void SetOutlineStyle(int32_t style);
  // Changes whenever one of the four look values changes.
  uint32_t LookVersion() const { return lookVersion_; }

  std::string name;
  std::string shortName;
  bool visible = true;
  bool locked = false;
  bool current = false;
  int32_t dataType = 0;    // GDS-II data type of the layer's objects
  int32_t clearField = 1;  // 1 clear field, 0 dark field

 private:
  friend class Layout;
  void Normalise();

  int32_t number_;
  int32_t fillColor_ = 0;
  int32_t outlineColor_ = 0;
  int32_t fillStyle_ = kFillSolid;
  int32_t outlineStyle_ = 0;
  uint32_t lookVersion_ = 0;
};

}  // namespace lom
