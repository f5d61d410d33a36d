/*
 * Carries the DXF settings as text between the profile's Dxf section and DxfOptions, and turns
 * that text into the numbers the reader works with. Reading and writing must use the same keys;
 * values are checked only on conversion, where a bad unit is reported and a bad width or angle is
 * passed over silently.
 */
#include "dxf/dxf_options.h"

#include <cmath>
#include <numbers>

#include "database/units.h"
#include "platform/cnumber.h"
#include "platform/profile.h"

namespace lom {
namespace {
constexpr const char* kDxfSection = "Dxf";
constexpr int kMaxHalfTurnSegments = 1 << 20;
}  // namespace

DxfOptions ReadDxfOptions(const std::string& settingsPath) {
  IniFile ini;
  ini.Load(settingsPath);
  DxfOptions o;
  o.unit = ini.GetString(kDxfSection, "Unit", o.unit);
  o.defLineWidth = ini.GetString(kDxfSection, "DefLineWidth", o.defLineWidth);
  o.angleResolution = ini.GetString(kDxfSection, "AngleResolution", o.angleResolution);
  return o;
}

bool WriteDxfOptions(const std::string& settingsPath, const DxfOptions& options) {
  return UpdateProfile(settingsPath, [&](IniFile& ini) {
    ini.SetString(kDxfSection, "Unit", options.unit);
    ini.SetString(kDxfSection, "DefLineWidth", options.defLineWidth);
    ini.SetString(kDxfSection, "AngleResolution", options.angleResolution);
  });
}

DxfValues DxfOptionValues(const DxfOptions& options, FileResult& result) {
  DxfValues v;
  double unit = 0;
  const bool isNumber = ParseUserNumber(options.unit, unit);
  // The factor counts database units, 1000 to a micrometer: unit 1 gives 1000.
  if (isNumber && unit == 1000) {
    v.unitFactor = 1000000;
  } else if (isNumber && unit == 1) {
    v.unitFactor = 1000;
  } else {
    int32_t units = 0;
    // True from TextToDbUnitsQuiet means failure; the error is recorded and conversion continues
    // with one micrometer.
    if (TextToDbUnitsQuiet(options.unit, units) || units <= 0) {
      result.Error(
          CFormat("'%s' is not a valid unit: the unit must be a positive number of "
                  "micrometers.",
                  options.unit.c_str()));
      units = 1000;
    }
    v.unitFactor = units;
  }
  int32_t width = 0;
  if (!TextToDbUnitsQuiet(options.defLineWidth, width) && width > 0) v.defaultWidth = width;
  const double resolution = TextToRadians(options.angleResolution);
  // Resolution 0.1 gives trunc(31.4) = 31 segments; the cap keeps tiny angles within int.
  if (resolution > 0 && std::isfinite(resolution))
    v.halfTurnSegments = static_cast<int>(
        std::min<double>(std::trunc(std::numbers::pi / resolution), kMaxHalfTurnSegments));
  // An angle above pi truncates to 0, but BulgeArc divides by this count.
  if (v.halfTurnSegments < 1) v.halfTurnSegments = 1;
  return v;
}

}  // namespace lom
