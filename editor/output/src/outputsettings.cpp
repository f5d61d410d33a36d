#include "output/outputsettings.h"

#include "platform/cnumber.h"
#include "platform/settingsio.h"

namespace lom {
namespace {

constexpr const char* kGbr = "Gbr";
constexpr const char* kTap = "Tap";
constexpr const char* kEps = "Eps";

// Units: inch unless the text begins with an upper-case "M"; empty keeps the flag.
void ReadUnits(const IniFile& ini, const char* section, bool& inch) {
  std::string units = ini.GetString(section, "Units", "IN", 255);
  if (!units.empty()) inch = units.front() != 'M';
}

// One block character. An empty value would put a NUL character into every
// block of a Gerber file, so it reads as the default as well.
char ReadBlockChar(const IniFile& ini, const char* key, char def) {
  std::string text = ini.GetString(kGbr, key, std::string(1, def), 255);
  return text.empty() ? def : text.front();
}

}  // namespace

ApertureTable::ApertureTable() {
  const int32_t sizes[4] = {10160, 20320, 40640, 99060};
  const int32_t mils[4] = {4, 8, 16, 39};
  for (int i = 0; i < 4; ++i) {
    Rows[static_cast<size_t>(i)] = {sizes[i], mils[i], true};
    Rows[static_cast<size_t>(i + 4)] = {sizes[i], mils[i], false};
  }
}

GerberSettings& SharedGerberSettings() {
  static GerberSettings settings;
  return settings;
}

ApertureTable& SharedApertureTable() {
  static ApertureTable table;
  return table;
}

TapSettings& SharedTapSettings() {
  static TapSettings settings;
  return settings;
}

std::string ApertureKey(int row) { return CFormat("D%02d", row + ApertureTable::kFirstCode); }

std::string ApertureText(const Aperture& aperture) {
  return CFormat("%ld,%ld,%s", static_cast<long>(aperture.Size), static_cast<long>(aperture.Mils),
                 aperture.Square ? "S" : "R");
}

void ApplyApertureText(std::string_view text, Aperture& aperture) {
  if (!text.empty() && text.front() == '*') return;
  aperture.Size = LeadingInt(text);
  size_t comma = text.find(',');
  if (comma == std::string_view::npos) return;
  std::string_view rest = text.substr(comma + 1);
  aperture.Mils = LeadingInt(rest);
  comma = rest.find(',');
  if (comma == std::string_view::npos) return;
  aperture.Square = comma + 1 < rest.size() && rest[comma + 1] == 'S';
}

void ReadGerberSettings(const IniFile& ini, GerberSettings& settings, ApertureTable& apertures) {
  settings.Integers = ReadIniInt(ini, kGbr, "Integers", 3, 0, 100);
  settings.Decimals = ReadIniInt(ini, kGbr, "Decimals", 4, 0, 100);
  ReadUnits(ini, kGbr, settings.Inch);
  settings.EndOfBlock = ReadBlockChar(ini, "EndOfBlock", '*');
  settings.ParDelim = ReadBlockChar(ini, "ParDelim", '%');
  settings.Polygons = static_cast<GerberRegions>(ReadIniInt(ini, kGbr, "Polygons", 2, 0, 2));
  for (int i = 0; i < ApertureTable::kRows; ++i) {
    std::string text = ini.GetString(kGbr, ApertureKey(i), "*", 255);
    ApplyApertureText(text, apertures[i]);
  }
}

void WriteGerberSettings(IniFile& ini, const GerberSettings& settings,
                         const ApertureTable& apertures) {
  WriteIniInt(ini, kGbr, "Integers", settings.Integers);
  WriteIniInt(ini, kGbr, "Decimals", settings.Decimals);
  WriteIniString(ini, kGbr, "Units", settings.Inch ? "IN" : "MM");
  WriteIniChar(ini, kGbr, "EndOfBlock", settings.EndOfBlock);
  WriteIniChar(ini, kGbr, "ParDelim", settings.ParDelim);
  WriteIniInt(ini, kGbr, "Polygons", static_cast<int32_t>(settings.Polygons));
  for (int i = 0; i < ApertureTable::kRows; ++i)
    WriteIniString(ini, kGbr, ApertureKey(i), ApertureText(apertures[i]));
}

void ReadTapSettings(const IniFile& ini, TapSettings& settings) {
  settings.Integers = ReadIniInt(ini, kTap, "Integers", 2, 0, 100);
  settings.Decimals = ReadIniInt(ini, kTap, "Decimals", 4, 0, 100);
  ReadUnits(ini, kTap, settings.Inch);
}

void WriteTapSettings(IniFile& ini, const TapSettings& settings) {
  WriteIniInt(ini, kTap, "Integers", settings.Integers);
  WriteIniInt(ini, kTap, "Decimals", settings.Decimals);
  WriteIniString(ini, kTap, "Units", settings.Inch ? "IN" : "MM");
}

EpsSettings& SharedEpsSettings() {
  static EpsSettings settings;
  return settings;
}

void ReadEpsSettings(const IniFile& ini, EpsSettings& settings) {
  const std::optional<double> scale = ParseDouble(ini.GetString(kEps, "Scale", "1.0"));
  settings.Scale = scale && *scale > 0 ? *scale : 1.0;
  settings.UseMask = ReadIniBool(ini, kEps, "UseMask", false);
  settings.Invert = ReadIniBool(ini, kEps, "Invert", false);
}

void WriteEpsSettings(IniFile& ini, const EpsSettings& settings) {
  WriteIniString(ini, kEps, "Scale", CFormat("%.3f", settings.Scale));
  WriteIniBool(ini, kEps, "UseMask", settings.UseMask);
  WriteIniBool(ini, kEps, "Invert", settings.Invert);
}

}  // namespace lom
