/*
 * Moves the Gerber, Tap and Eps output settings between their INI sections and the structs that
 * hold them in memory. Key tables give each setting's name, kind and limits, and the read
 * functions take names and limits from them. The write functions spell the names again, so a
 * renamed key must change in both places. Apertures are stored as one short text per table row,
 * with a pair of functions converting to and from it. The shared accessors each hand out one
 * instance for the whole program, which callers can read into and write from.
 */
#include "output/outputsettings.h"

#include "output/setting_keys.h"

#include "platform/cnumber.h"
#include "platform/settingsio.h"

namespace lom {
namespace {

constexpr const char* kGbr = "Gbr";
constexpr const char* kTap = "Tap";
constexpr const char* kEps = "Eps";

// "D10" to "D59", the aperture table's rows.
struct ApertureNames {
  // A letter, two digits and the closing NUL.
  char text[ApertureTable::kRows][4];
};
// Built at compile time with static storage, since the key table below keeps pointers to these
// texts. Row 0 gives "D10". The zeroed array supplies the NUL, and codes must stay at two digits.
constexpr ApertureNames kApertureNames = [] {
  ApertureNames n{};
  for (int i = 0; i < ApertureTable::kRows; ++i) {
    const int code = i + ApertureTable::kFirstCode;
    n.text[i][0] = 'D', n.text[i][1] = char('0' + code / 10), n.text[i][2] = char('0' + code % 10);
  }
  return n;
}();
constexpr int kApertureKeys = 6;  // where the rows begin
// The fixed keys come first and row i sits at kApertureKeys + i, an index ReadGerberSettings
// relies on. A new fixed key goes before the rows and raises kApertureKeys.
constexpr std::array<SettingKey, kApertureKeys + ApertureTable::kRows> kGerberKeys = [] {
  std::array<SettingKey, kApertureKeys + ApertureTable::kRows> k{
      {{"Integers", SettingTakes::integer, 0, 100},
       {"Decimals", SettingTakes::integer, 0, 100},
       {"Units", SettingTakes::choice, 0, 0, "IN|MM"},
       {"EndOfBlock", SettingTakes::character},
       {"ParDelim", SettingTakes::character},
       {"Polygons", SettingTakes::integer, 0, 2}}};
  for (int i = 0; i < ApertureTable::kRows; ++i) k[size_t(kApertureKeys + i)] = {kApertureNames.text[i], SettingTakes::aperture};
  return k;
}();
constexpr SettingKey kTapKeys[] = {{"Integers", SettingTakes::integer, 0, 100},
                                   {"Decimals", SettingTakes::integer, 0, 100},
                                   {"Units", SettingTakes::choice, 0, 0, "IN|MM"}};
constexpr SettingKey kEpsKeys[] = {
    {"Scale", SettingTakes::positive}, {"UseMask", SettingTakes::flag}, {"Invert", SettingTakes::flag}};

// Takes the limits from the key table, so the range is stated in one place only.
int32_t ReadInt(const IniFile& ini, const char* section, const SettingKey& k, int32_t def) {
  return ReadIniInt(ini, section, k.key, def, k.minimum, k.maximum);
}

// Units: inch unless the text begins with an upper-case "M"; empty keeps the flag.
void ReadUnits(const IniFile& ini, const char* section, bool& inch) {
  // The key name comes from the Tap table for the Gerber section too, as both spell it alike. A
  // missing key reads as "IN"; "MM" gives millimetres, but "mm" gives inches.
  std::string units = ini.GetString(section, Key(kTapKeys, "Units").key, "IN", 255);
  if (!units.empty()) inch = units.front() != 'M';
}

// One block character. An empty value would put a NUL character into every
// block of a Gerber file, so it reads as the default as well.
char ReadBlockChar(const IniFile& ini, const char* key, char def) {
  std::string text = ini.GetString(kGbr, key, std::string(1, def), 255);
  return text.empty() ? def : text.front();
}

}  // namespace

std::span<const SettingKey> GerberSettingKeys() { return kGerberKeys; }
std::span<const SettingKey> TapSettingKeys() { return kTapKeys; }
std::span<const SettingKey> EpsSettingKeys() { return kEpsKeys; }

// Fills the first eight rows: 0 to 3 square, 4 to 7 the same sizes round. Each size is 2540 times
// its mils, for example 4 * 2540 = 10160, so the two arrays must change together.
ApertureTable::ApertureTable() {
  const int32_t sizes[4] = {10160, 20320, 40640, 99060};
  const int32_t mils[4] = {4, 8, 16, 39};
  for (int i = 0; i < 4; ++i) {
    Rows[static_cast<size_t>(i)] = {sizes[i], mils[i], true};
    Rows[static_cast<size_t>(i + 4)] = {sizes[i], mils[i], false};
  }
}

// Created on the first call; every later call returns the same object, so changes are seen by all
// callers.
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

// Must give the same names as kApertureNames, since rows are written under this key and read under
// that one: row 0 is "D10".
std::string ApertureKey(int row) { return CFormat("D%02d", row + ApertureTable::kFirstCode); }

// Size, mils and shape, for example "10160,4,S"; ApplyApertureText reads this form back.
std::string ApertureText(const Aperture& aperture) {
  return CFormat("%ld,%ld,%s", static_cast<long>(aperture.Size), static_cast<long>(aperture.Mils),
                 aperture.Square ? "S" : "C");
}

// Changes only the fields the text holds: "500" sets the size, "500,2" the mils as well. After a
// second comma, only an "S" directly behind it means square. A leading "*" leaves the whole
// aperture as it was.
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

// Missing number, unit and delimiter keys fall back to defaults, but a missing aperture row reads
// as "*" and keeps what the table already holds.
void ReadGerberSettings(const IniFile& ini, GerberSettings& settings, ApertureTable& apertures) {
  settings.Integers = ReadInt(ini, kGbr, Key(kGerberKeys, "Integers"), 3);
  settings.Decimals = ReadInt(ini, kGbr, Key(kGerberKeys, "Decimals"), 4);
  ReadUnits(ini, kGbr, settings.Inch);
  settings.EndOfBlock = ReadBlockChar(ini, Key(kGerberKeys, "EndOfBlock").key, '*');
  settings.ParDelim = ReadBlockChar(ini, Key(kGerberKeys, "ParDelim").key, '%');
  // The cast relies on the key's limits of 0 to 2.
  settings.Polygons = static_cast<GerberRegions>(ReadInt(ini, kGbr, Key(kGerberKeys, "Polygons"), 2));
  for (int i = 0; i < ApertureTable::kRows; ++i) {
    std::string text = ini.GetString(kGbr, kGerberKeys[size_t(kApertureKeys + i)].key, "*", 255);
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
  // Writes every row, so reading the section back replaces the whole table.
  for (int i = 0; i < ApertureTable::kRows; ++i)
    WriteIniString(ini, kGbr, ApertureKey(i), ApertureText(apertures[i]));
}

void ReadTapSettings(const IniFile& ini, TapSettings& settings) {
  // The default is two integer digits here, against three for Gerber.
  settings.Integers = ReadInt(ini, kTap, Key(kTapKeys, "Integers"), 2);
  settings.Decimals = ReadInt(ini, kTap, Key(kTapKeys, "Decimals"), 4);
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
  const std::optional<double> scale = ParseDouble(ini.GetString(kEps, Key(kEpsKeys, "Scale").key, "1.0"));
  // Text that is not a number, zero and negative values all become 1.0.
  settings.Scale = scale && *scale > 0 ? *scale : 1.0;
  settings.UseMask = ReadIniBool(ini, kEps, Key(kEpsKeys, "UseMask").key, false);
  settings.Invert = ReadIniBool(ini, kEps, Key(kEpsKeys, "Invert").key, false);
}

void WriteEpsSettings(IniFile& ini, const EpsSettings& settings) {
  // Three decimals are kept, so a scale of 0.3333 reads back as 0.333.
  WriteIniString(ini, kEps, "Scale", CFormat("%.3f", settings.Scale));
  WriteIniBool(ini, kEps, "UseMask", settings.UseMask);
  WriteIniBool(ini, kEps, "Invert", settings.Invert);
}

}  // namespace lom
