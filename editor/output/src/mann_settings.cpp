/*
 * Keeps the MANN options in the "Mann" section of an ini file and supplies the defaults for each
 * of the four formats. Reading first settles quadrants and unit, loads the matching preset, then
 * lays the stored numbers over it; in another order the preset would wipe them out. Flash sizes
 * and steps are stored in thousandths of the length unit and converted on the way in and out,
 * while coordinates are stored as they are.
 */
#include <cmath>
#include <optional>
#include <string>

#include "output/mann_settings.h"
#include "output/setting_keys.h"
#include "platform/cnumber.h"
#include "platform/profile.h"

namespace lom {
namespace {

constexpr const char* kMann = "Mann";

// Every key read or written below is looked up here at compile time through K. The kinds do not
// check the stored values in this code: ReadMannSettings makes its own range tests.
constexpr SettingKey kMannKeys[] = {{"Scale", SettingTakes::positive},    {"Metric", SettingTakes::flag},
                                    {"Mann1600", SettingTakes::flag},     {"MirrorX", SettingTakes::flag},
                                    {"XminYmin", SettingTakes::number},   {"XmaxYmax", SettingTakes::number},
                                    {"MinStep", SettingTakes::positive},  {"MinFlash", SettingTakes::number},
                                    {"MaxFlash", SettingTakes::positive}, {"FlashStep", SettingTakes::number},
                                    {"Astep", SettingTakes::positive},    {"ImplicitDP", SettingTakes::flag},
                                    {"UseLineBreaks", SettingTakes::flag}, {"InsertHeader", SettingTakes::flag}};

// The key's name in the list.
consteval const char* K(std::string_view key) { return Key(kMannKeys, key).key; }

// The dialog fields Edit4 to Edit7 show micrometres or mils.
constexpr double kFieldToLength = 0.001;

// The coordinates are in millimetres or inches, the other four in thousandths of these: the first
// row means a range of 0 to 100 mm and a resolution of 5 micrometres.
struct Preset {
  double minCoordinate, maxCoordinate, resolution, minFlash, maxFlash, flashStep;  // as the fields show them
};

// Rows: single metric, single English, four metric, four English.
constexpr Preset kPresets[4] = {
    {0, 100, 5, 5, 3000, 5},
    {0, 4, 0.25, 0.25, 120, 0.25},
    {-75, 75, 0.1, 2, 1500, 0.5},
    {-3, 3, 0.005, 0.1, 75, 0.025},
};

// Missing, empty, unreadable and non-finite values all come back as nothing, so the caller's value
// stays and no NaN or infinity gets into the options.
std::optional<double> ReadNumber(const IniFile& ini, const char* key) {
  const std::optional<std::string> text = ini.Find(kMann, key);
  if (!text || text->empty()) return std::nullopt;
  const std::optional<double> v = ParseDouble(*text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// Any text other than exactly "0" counts as set; a missing or empty one leaves the choice to the
// caller.
std::optional<bool> ReadFlag(const IniFile& ini, const char* key) {
  const std::optional<std::string> text = ini.Find(kMann, key);
  if (!text || text->empty()) return std::nullopt;
  return *text != "0";
}

}  // namespace

std::span<const SettingKey> MannSettingKeys() { return kMannKeys; }

// Replaces the format and the six values of its preset; scale, mirroring, angle step and the
// output flags are left alone.
void ApplyMannPreset(MannOptions& o, bool singleQuadrant, bool metric) {
  o.singleQuadrant = singleQuadrant;
  o.metric = metric;
  // Four quadrants in English units give 2 + 1 = 3, the last row: -3 to 3 inches, with a
  // resolution of 0.005 * 0.001 = 0.000005 inch.
  const Preset& p = kPresets[(singleQuadrant ? 0 : 2) + (metric ? 0 : 1)];
  o.minCoordinate = p.minCoordinate;
  o.maxCoordinate = p.maxCoordinate;
  o.resolution = p.resolution * kFieldToLength;
  o.minFlash = p.minFlash * kFieldToLength;
  o.maxFlash = p.maxFlash * kFieldToLength;
  o.flashStep = p.flashStep * kFieldToLength;
}

// The radio buttons come first and load their preset; stored numbers then
// replace it. A missing or empty key keeps what is there.
void ReadMannSettings(const IniFile& ini, MannOptions& o) {
  if (auto v = ReadNumber(ini, K("Scale")); v && *v > 0) o.scale = *v;
  const bool metric = ReadFlag(ini, K("Metric")).value_or(o.metric);
  const bool single = ReadFlag(ini, K("Mann1600")).value_or(o.singleQuadrant);
  // Runs even when neither flag is stored, so a number whose key is missing below ends up with the
  // preset's value, not the one o came with.
  ApplyMannPreset(o, single, metric);
  if (auto v = ReadFlag(ini, K("MirrorX"))) o.mirror = *v;
  if (auto v = ReadNumber(ini, K("XminYmin"))) o.minCoordinate = *v;
  if (auto v = ReadNumber(ini, K("XmaxYmax"))) o.maxCoordinate = *v;
  if (auto v = ReadNumber(ini, K("MinStep")); v && *v > 0) o.resolution = *v * kFieldToLength;
  // Zero is accepted as the smallest flash, while the largest must be above zero; a value out of
  // range is ignored like a missing one.
  if (auto v = ReadNumber(ini, K("MinFlash")); v && *v >= 0) o.minFlash = *v * kFieldToLength;
  if (auto v = ReadNumber(ini, K("MaxFlash")); v && *v > 0) o.maxFlash = *v * kFieldToLength;
  if (auto v = ReadNumber(ini, K("FlashStep"))) o.flashStep = *v * kFieldToLength;
  if (auto v = ReadNumber(ini, K("Astep")); v && *v > 0) o.angleStep = *v;
  if (auto v = ReadFlag(ini, K("ImplicitDP"))) o.implicitDecimalPoint = *v;
  if (auto v = ReadFlag(ini, K("UseLineBreaks"))) o.lineBreaks = *v;
  if (auto v = ReadFlag(ini, K("InsertHeader"))) o.header = *v;
  if (o.header) o.lineBreaks = false;  // the dialog disables line breaks with blocks
}

// One set for the whole program, built with the defaults on the first call; a change through the
// reference is seen by every later caller.
MannOptions& SharedMannOptions() {
  static MannOptions options;
  return options;
}

void WriteMannSettings(IniFile& ini, const MannOptions& o) {
  // Fifteen digits drop the rounding noise left by multiplying and dividing by kFieldToLength, so
  // a field of 0.1 is stored as 0.1.
  auto number = [&](const char* key, double v) { ini.SetString(kMann, key, CFormat("%.15g", v)); };
  auto flag = [&](const char* key, bool v) { ini.SetString(kMann, key, v ? "1" : "0"); };
  number(K("Scale"), o.scale);
  flag(K("Metric"), o.metric);
  flag(K("Mann1600"), o.singleQuadrant);
  flag(K("MirrorX"), o.mirror);
  number(K("XminYmin"), o.minCoordinate);
  number(K("XmaxYmax"), o.maxCoordinate);
  // The inverse of the conversion on reading: 0.005 mm is stored as 5.
  number(K("MinStep"), o.resolution / kFieldToLength);
  number(K("MinFlash"), o.minFlash / kFieldToLength);
  number(K("MaxFlash"), o.maxFlash / kFieldToLength);
  number(K("FlashStep"), o.flashStep / kFieldToLength);
  number(K("Astep"), o.angleStep);
  flag(K("ImplicitDP"), o.implicitDecimalPoint);
  flag(K("UseLineBreaks"), o.lineBreaks);
  flag(K("InsertHeader"), o.header);
}

}  // namespace lom
