/*
 * Keeps the mask and wafer outlines shown behind a drawing, along with their settings. With a
 * settings path, the constructor loads the fields from the ini file and the destructor writes them
 * back; without one, neither touches a file. The size, label and outline methods compute from the
 * current fields on every call, so a changed field takes effect at once. Lengths are in
 * nanometres, while the file holds micrometres.
 */
#include "viewmodel/background.h"

#include <cmath>

#include "platform/angles.h"
#include "platform/cnumber.h"
#include "platform/settingsio.h"

namespace lom {
namespace {

constexpr const char* kMaskSection = "Mask";
// Edge lengths run parallel to kMaskNames: 3 inches is 76.2 mm, so 76200000. There is no 8 inch
// entry, so the sixth is 9 inches.
constexpr int32_t kMaskSizes[] = {76200000, 101600000, 127000000, 152400000, 177800000, 228600000};
constexpr const char* kMaskNames[] = {"3 inch mask", "4 inch mask", "5 inch mask",
                                      "6 inch mask", "7 inch mask", "9 inch mask"};
constexpr int32_t kWaferSizes[] = {50800000, 76200000, 101600000, 152400000, 203200000, 304800000};

int32_t ReadMicrons(const IniFile& ini, const char* key) {
  // The default of 127000 micrometres is 5 inches, the size of the default mask type 3.
  return MicronTextToUnits(ini.GetString(kMaskSection, key, "127000", 30));
}

}  // namespace

TLomBackground::TLomBackground() = default;

TLomBackground::TLomBackground(std::optional<std::string> settingsPath)
    : settingsPath_(std::move(settingsPath)) {
  if (!settingsPath_) return;
  IniFile ini;
  ini.Load(*settingsPath_);
  ReadSettings(ini);
}

TLomBackground::~TLomBackground() {
  if (settingsPath_) SaveSettings();
}

void TLomBackground::ReadSettings(const IniFile& ini) {
  MaskType = ini.GetInt(kMaskSection, "Size", 3);
  MaskWidth = ReadMicrons(ini, "HSize");
  MaskHeight = ReadMicrons(ini, "VSize");
  WaferType = ini.GetInt(kMaskSection, "Wafer", 2);
  ShowMask = ini.GetInt(kMaskSection, "ShowMask", 1) != 0;
  ShowWafer = ini.GetInt(kMaskSection, "ShowWafer", 1) != 0;
  ShowWarning = ini.GetInt(kMaskSection, "ShowWarning", 1) != 0;
}

void TLomBackground::WriteSettings(IniFile& ini) const {
  WriteIniInt(ini, kMaskSection, "Size", MaskType);
  // Stored as whole micrometres to match ReadMicrons: 127000000 is written as 127000, and any
  // fraction of a micrometre is rounded off.
  WriteIniInt(ini, kMaskSection, "HSize", RoundHalfAway(MaskWidth * 0.001));
  WriteIniInt(ini, kMaskSection, "VSize", RoundHalfAway(MaskHeight * 0.001));
  WriteIniInt(ini, kMaskSection, "Wafer", WaferType);
  WriteIniBool(ini, kMaskSection, "ShowMask", ShowMask);
  WriteIniBool(ini, kMaskSection, "ShowWafer", ShowWafer);
  WriteIniBool(ini, kMaskSection, "ShowWarning", ShowWarning);
}

bool TLomBackground::SaveSettings() const {
  if (!settingsPath_) return false;
  return UpdateProfile(*settingsPath_, [this](IniFile& ini) { WriteSettings(ini); });
}

int32_t TLomBackground::StandardMaskSize(int32_t type) {
  // Mask types count from 1. Any other type gives 0, which MaskRect turns into no mask.
  return type >= 1 && type <= 6 ? kMaskSizes[type - 1] : 0;
}

int32_t TLomBackground::WaferDiameter(int32_t type) {
  // Wafer types count from 0, unlike mask types. An unknown type falls back to the 101.6 mm wafer,
  // which is also the default.
  return type >= 0 && type <= 5 ? kWaferSizes[type] : kWaferSizes[2];
}

std::optional<UnitRect> TLomBackground::MaskRect() const {
  int32_t w = MaskType == kCustomMask ? MaskWidth : StandardMaskSize(MaskType);
  int32_t h = MaskType == kCustomMask ? MaskHeight : StandardMaskSize(MaskType);
  // Sides of 1 micrometre or less count as no mask; this also catches the 0 of an unknown type.
  // ViewInsideMask and LabelVisible are then false.
  if (w <= 1000 || h <= 1000) return std::nullopt;
  // Centred on the origin. Halving drops an odd unit, so 1001 gives -500 to 500.
  return UnitRect{-(w / 2), -(h / 2), w / 2, h / 2};
}

std::string TLomBackground::MaskLabel() const {
  if (MaskType == kCustomMask)
    return CFormat("Mask size: %.0fmm x %.0fmm", MaskWidth * 0.000001, MaskHeight * 0.000001);
  return MaskType >= 1 && MaskType <= 6 ? kMaskNames[MaskType - 1] : "";
}

bool TLomBackground::ViewInsideMask(const UnitRect& v) const {
  std::optional<UnitRect> m = MaskRect();
  return m && v.XMin >= m->XMin && v.XMax <= m->XMax && v.YMin >= m->YMin && v.YMax <= m->YMax;
}

bool TLomBackground::LabelVisible(const UnitRect& v) const {
  std::optional<UnitRect> m = MaskRect();
  return m && v.XMin < m->XMin && v.YMax > m->YMax;
}

std::vector<UnitPoint> TLomBackground::WaferOutline() const {
  const double r = WaferDiameter(WaferType) / 2;
  std::vector<UnitPoint> points;
  // One point per degree plus the starting point: the one at 360 degrees falls back on the first
  // and closes the outline.
  points.reserve(361);
  points.push_back({RoundHalfAway(r), 0});
  for (int i = 1; i <= 360; ++i) {
    const double a = DegreesToRadians(i);
    points.push_back({RoundHalfAway(r * std::cos(a)), RoundHalfAway(r * std::sin(a))});
  }
  return points;
}

}  // namespace lom
