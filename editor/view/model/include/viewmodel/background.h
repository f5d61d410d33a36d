// What lies behind the layout: the photomask plate (a rectangle centred on the
// origin, standard square plates of 3 to 9 inch or a custom size) and the
// wafer (a circle of 2 to 12 inch on the origin). The settings live in section
// [Mask] of the settings file. This is the model; the view draws it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace lom {

// A rectangle in database units; the visible area of a view uses the same form.
struct UnitRect {
  int32_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  bool operator==(const UnitRect&) const = default;
};

struct UnitPoint {
  int32_t X = 0, Y = 0;
  bool operator==(const UnitPoint&) const = default;
};

class TLomBackground {
 public:
  // Mask types: 0 custom, 1 3 inch, 2 4 inch, 3 5 inch, 4 6 inch, 5 7 inch, 6 9 inch.
  static constexpr int32_t kCustomMask = 0;
  // Wafer types: 0 2 inch, 1 3 inch, 2 4 inch, 3 6 inch, 4 8 inch, 5 12 inch.

  // Defaults only: a 5 inch mask and a 4 inch wafer, both shown, no warning.
  TLomBackground();
  // Defaults, then section [Mask] when a path is given; the destructor then
  // writes the section back.
  explicit TLomBackground(std::optional<std::string> settingsPath);
  ~TLomBackground();
  TLomBackground(const TLomBackground&) = delete;
  TLomBackground& operator=(const TLomBackground&) = delete;

  void ReadSettings(const IniFile& ini);
  void WriteSettings(IniFile& ini) const;
  bool SaveSettings() const;  // false without a path or when the file cannot be written

  // The side of a standard square plate, 0 for the custom type and unknown types.
  static int32_t StandardMaskSize(int32_t type);
  // The wafer diameter; an unknown type gives the 4 inch wafer.
  static int32_t WaferDiameter(int32_t type);

  // The plate drawn: the custom width and height for type 0, the standard
  // size on both sides otherwise, nothing for an unknown type or a plate of
  // 1000 units or less on either side. Centred on the origin (half sizes by
  // integer division).
  std::optional<UnitRect> MaskRect() const;
  // "Mask size: 100mm x 50mm" for a custom plate, "5 inch mask" for a
  // standard one, empty for an unknown type.
  std::string MaskLabel() const;
  // True when the visible area lies wholly on the plate: nothing to draw.
  bool ViewInsideMask(const UnitRect& visible) const;
  // True when the view reaches beyond the plate's left side and above its
  // top side, so that the label in the top-left corner can be seen.
  bool LabelVisible(const UnitRect& visible) const;
  // The wafer outline: (r, 0), then 360 points at whole degrees (rounded half
  // away from zero), the last meeting the first.
  std::vector<UnitPoint> WaferOutline() const;

  bool ShowMask = true;
  bool ShowWafer = true;
  bool ShowWarning = false;
  int32_t MaskType = 3;
  int32_t MaskWidth = 127000000;
  int32_t MaskHeight = 127000000;
  int32_t WaferType = 2;

 private:
  std::optional<std::string> settingsPath_;
};

}  // namespace lom
