/*
 * Checks how output settings pass between ini text and the structures that the writers use: what a
 * reader gives for missing, empty, malformed or out-of-range values, and what a writer puts back.
 * The cases start from literal ini text or from filled structures, run a reader or writer and
 * compare the whole structure, or the whole text, at once. Reading can depend on what the target
 * held before, so several tests fill it with other values first. The last test goes through the
 * lists of setting keys and shows for each key that its section's reader reacts to it.
 */
#include "output/outputsettings.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "output/mann_settings.h"
#include "output/setting_keys.h"

#include "platform/fileutil.h"
#include "platform/testing/temphome.h"

namespace {

TEST(OutputSettings, BuiltInValues) {
  lom::GerberSettings g;
  EXPECT_EQ(g.Integers, 3);
  EXPECT_EQ(g.Decimals, 4);
  EXPECT_TRUE(g.Inch);
  EXPECT_EQ(g.EndOfBlock, '*');
  EXPECT_EQ(g.ParDelim, '%');
  EXPECT_EQ(g.Polygons, lom::GerberRegions::WhenNecessary);
  // Rows 0 to 3 start as square apertures and 4 to 7 as round ones; the last field is true for
  // square. The rows after them start undefined.
  lom::ApertureTable t;
  EXPECT_EQ(t[0], (lom::Aperture{10160, 4, true}));
  EXPECT_EQ(t[3], (lom::Aperture{99060, 39, true}));
  EXPECT_EQ(t[5], (lom::Aperture{20320, 8, false}));
  EXPECT_EQ(t[7], (lom::Aperture{99060, 39, false}));
  for (int i = 8; i < lom::ApertureTable::kRows; ++i) EXPECT_FALSE(t[i].Defined()) << i;
  // The key number is the row plus 10, so row 0 is D10 and row 49 is D59.
  EXPECT_EQ(lom::ApertureKey(0), "D10");
  EXPECT_EQ(lom::ApertureKey(49), "D59");
  EXPECT_EQ(lom::ApertureText(t[0]), "10160,4,S");
  EXPECT_EQ(lom::ApertureText(t[4]), "10160,4,C");
  lom::TapSettings tap;
  EXPECT_EQ(tap, (lom::TapSettings{2, 4, true}));
  // Two calls give the same object, so a change made through one is seen through the other.
  EXPECT_EQ(&lom::SharedGerberSettings(), &lom::SharedGerberSettings());
}

constexpr auto kAlways = lom::GerberRegions::Always;
constexpr auto kWhenNecessary = lom::GerberRegions::WhenNecessary;

TEST(OutputSettings, MissingSectionsGiveTheReadingDefaults) {
  lom::IniFile empty;
  lom::GerberSettings g;
  lom::ApertureTable t;
  lom::ReadGerberSettings(empty, g, t);
  EXPECT_EQ(g, (lom::GerberSettings{3, 4, true, '*', '%', kWhenNecessary}));
  EXPECT_EQ(t, lom::ApertureTable());
  // Starts away from the defaults in all three fields, so the test fails if the reader leaves a
  // missing key's field as it was.
  lom::TapSettings tap{7, 1, false};
  lom::ReadTapSettings(empty, tap);
  EXPECT_EQ(tap, (lom::TapSettings{2, 4, true}));
}

TEST(OutputSettings, GerberValuesAreClampedAndFallBack) {
  struct Case {
    const char* section;
    // The Inch flag before the read. It matters because an empty Units keeps it, while a missing
    // Units sets inches whatever it was.
    bool inchBefore;
    lom::GerberSettings expected;
  };
  // Integers=101 is cut to 100 and Decimals=-5 raised to 0. An empty number takes the default, but
  // text without digits reads as 0, and "5x" reads as 5. Polygons falls back to WhenNecessary for
  // 7 or nothing. Of "#x" only the first character counts, and an empty character keeps the
  // default.
  const Case cases[] = {
      {"Integers=101\nDecimals=-5\nPolygons=7\n", true, {100, 0, true, '*', '%', kWhenNecessary}},
      {"Integers=\nDecimals=abc\nPolygons=\n", true, {3, 0, true, '*', '%', kWhenNecessary}},
      {"Units=MM\nEndOfBlock=#x\nParDelim=$\n", true, {3, 4, false, '#', '$', kWhenNecessary}},
      {"Units=mm\n", false, {3, 4, true, '*', '%', kWhenNecessary}},  // only an upper-case M means mm
      {"Units=\n", false, {3, 4, false, '*', '%', kWhenNecessary}},   // empty: the flag stays as it was
      {"", false, {3, 4, true, '*', '%', kWhenNecessary}},             // missing: "IN"
      {"EndOfBlock=\nParDelim=\n", true, {3, 4, true, '*', '%', kWhenNecessary}},
      {"Integers=5x\nPolygons=0\n", true, {5, 4, true, '*', '%', kAlways}},
  };
  for (const Case& c : cases) {
    // The section is in lower case here and "Gbr" elsewhere: the lookup ignores case.
    lom::IniFile ini = lom::IniFile::Parse(std::string("[gbr]\n") + c.section);
    lom::GerberSettings g;
    g.Inch = c.inchBefore;
    lom::ApertureTable t;
    lom::ReadGerberSettings(ini, g, t);
    EXPECT_EQ(g, c.expected) << c.section;
  }
}

TEST(OutputSettings, ApertureRowsWithMissingParts) {
  struct Case {
    const char* text;
    lom::Aperture expected;  // applied to the row {10160, 4, true}
  };
  // A part that is absent keeps the row's value, but a part that is present and empty does not:
  // "500,20" stays square, while "500,20," turns round, since only a capital S means square.
  // Likewise "500,,S" sets the second number to 0. A leading "*" leaves the row alone whatever
  // follows, and a negative size is kept, not clamped.
  const Case cases[] = {
      {"*", {10160, 4, true}},        {"*500,1,C", {10160, 4, true}},
      {"500", {500, 4, true}},        {"500,20", {500, 20, true}},
      {"500,20,C", {500, 20, false}}, {"500,20,S", {500, 20, true}},
      {"500,20,s", {500, 20, false}}, {"500,20,R", {500, 20, false}},
      {"500,20,", {500, 20, false}},  {"abc", {0, 4, true}},
      {"500,,S", {500, 0, true}},     {"-3,x,S", {-3, 0, true}},
  };
  for (const Case& c : cases) {
    lom::Aperture row{10160, 4, true};
    lom::ApplyApertureText(c.text, row);
    EXPECT_EQ(row, c.expected) << c.text;
  }
  // Through the section: a missing key or "*" keeps the row.
  lom::IniFile ini = lom::IniFile::Parse("[Gbr]\nD10=*\nD12=7\nD20=25400,1000,S\nD59=1,2,C\n");
  lom::GerberSettings g;
  lom::ApertureTable t;
  lom::ReadGerberSettings(ini, g, t);
  // D12 is row 2, D20 row 10 and D59 row 49. D12=7 changes the size only, so the row's other two
  // parts stay built in.
  lom::ApertureTable expected;
  expected[2].Size = 7;
  expected[10] = {25400, 1000, true};
  expected[49] = {1, 2, false};
  EXPECT_EQ(t, expected);
}

// Round apertures are written "C". A section that an earlier version wrote
// with "R" reads as the same table, and is written back with "C".
TEST(OutputSettings, RoundAperturesAreWrittenC) {
  lom::ApertureTable table;  // D14-D17 round, D10-D13 square
  table[30] = {5000, 197, false};
  lom::IniFile ini;
  lom::WriteGerberSettings(ini, lom::GerberSettings{}, table);
  EXPECT_EQ(ini.GetString("Gbr", "D15", ""), "20320,8,C");
  EXPECT_EQ(ini.GetString("Gbr", "D40", ""), "5000,197,C");
  EXPECT_EQ(ini.GetString("Gbr", "D11", ""), "20320,8,S");
  std::string text = ini.ToText(), older = text;
  // Only a C that ends a line is replaced, which is where the shape stands in an aperture row. The
  // length stays the same, so the search can go on from the same place.
  for (size_t at = older.find(",C\r\n"); at != std::string::npos; at = older.find(",C\r\n", at)) older[at + 1] = 'R';
  // If the line ending or the row format changed, nothing would be replaced and the loop below
  // would test the same text twice.
  ASSERT_NE(older, text);
  for (const std::string& written : {text, older}) {
    lom::GerberSettings g;
    lom::ApertureTable back;
    back[30] = {};
    lom::ReadGerberSettings(lom::IniFile::Parse(written), g, back);
    EXPECT_EQ(back, table) << written;
    lom::IniFile again;
    lom::WriteGerberSettings(again, g, back);
    EXPECT_EQ(again.ToText(), text);
  }
}

TEST(OutputSettings, TapValues) {
  // 200 is cut to 100, the empty Decimals takes 4, and the capital M at the start of Units is
  // enough for millimetres.
  lom::IniFile ini = lom::IniFile::Parse("[TAP]\nIntegers=200\nDecimals=\nUnits=Millimeters\n");
  lom::TapSettings tap;
  lom::ReadTapSettings(ini, tap);
  EXPECT_EQ(tap, (lom::TapSettings{100, 4, false}));
}

// Written sections read back the same, and sections owned by others survive.
TEST(OutputSettings, RoundTripKeepsOtherSections) {
  lom::testing::TempHome home;
  const std::string path = home.Path("lomira.ini");
  ASSERT_TRUE(lom::WriteFileAtomically(path, "[Grid]\nSizeX=2\n[Gbr]\nOld=1\n[Mann]\nX=3\n"));
  // Each field here and in tap differs from its built-in value, so one that was not written would
  // read back as the default and fail the comparison.
  lom::GerberSettings g{4, 5, false, '!', '@', lom::GerberRegions::Never};
  lom::ApertureTable t;
  t[20] = {1234, 0, true};
  // A cleared row is still written, as "0,0,C". Were its key left out, reading would bring back
  // the built-in D10.
  t[0] = {};
  lom::TapSettings tap{3, 3, false};
  ASSERT_TRUE(lom::UpdateProfile(path, [&](lom::IniFile& ini) {
    lom::WriteGerberSettings(ini, g, t);
    lom::WriteTapSettings(ini, tap);
  }));
  lom::IniFile ini;
  ASSERT_TRUE(ini.Load(path));
  EXPECT_EQ(ini.GetString("Grid", "SizeX", ""), "2");
  EXPECT_EQ(ini.GetString("Mann", "X", ""), "3");
  // Writing sets keys inside the section and does not replace it, so a key that the writer does
  // not know stays.
  EXPECT_EQ(ini.GetString("Gbr", "Old", ""), "1");
  EXPECT_EQ(ini.GetString("Gbr", "D10", ""), "0,0,C");
  EXPECT_EQ(ini.GetString("Gbr", "D30", ""), "1234,0,S");
  EXPECT_EQ(ini.GetString("Gbr", "Units", ""), "MM");
  lom::GerberSettings g2;
  lom::ApertureTable t2;
  t2[5] = {9, 9, true};  // every row is written, so this one is overwritten
  lom::TapSettings tap2;
  lom::ReadGerberSettings(ini, g2, t2);
  lom::ReadTapSettings(ini, tap2);
  EXPECT_EQ(g2, g);
  EXPECT_EQ(t2, t);
  EXPECT_EQ(tap2, tap);
}

TEST(OutputSettings, EpsValuesReadAndWrittenBack) {
  struct Case {
    const char* text;
    lom::EpsSettings expected;
  };
  const Case cases[] = {
      {"", {1.0, false, false}},
      {"[Eps]\nScale=2.5\nUseMask=1\nInvert=1\n", {2.5, true, true}},
      {"[Eps]\nScale=abc\n", {1.0, false, false}},
      {"[Eps]\nScale=-3\n", {1.0, false, false}},
  };
  for (const Case& c : cases) {
    lom::EpsSettings eps;
    lom::ReadEpsSettings(lom::IniFile::Parse(c.text), eps);
    EXPECT_EQ(eps, c.expected) << c.text;
    lom::IniFile out;
    lom::WriteEpsSettings(out, eps);
    // Starts with a scale that no case expects, so the scale has to come from the written text.
    lom::EpsSettings again{7, false, false};
    lom::ReadEpsSettings(lom::IniFile::Parse(out.ToText()), again);
    EXPECT_EQ(again, eps) << c.text;
  }
}

}  // namespace

namespace {

// A value of what a key takes that no reader defaults to.
std::string Unusual(const lom::SettingKey& k) {
  switch (k.takes) {
    // A key with a maximum of 2 gets 1, because 7 would be out of range and could read as the
    // default, as Polygons=7 does above.
    case lom::SettingTakes::integer: return std::to_string(k.maximum == 2 ? 1 : 7);
    case lom::SettingTakes::number: return "0.37";
    case lom::SettingTakes::positive: return "0.37";
    case lom::SettingTakes::flag: return "";  // both values are tried
    case lom::SettingTakes::character: return "#";
    // Takes what follows the first '|', so "a|b" gives "b". Without a '|', npos + 1 wraps to 0 and
    // the whole text is used.
    case lom::SettingTakes::choice: return std::string(k.choices).substr(std::string(k.choices).find('|') + 1);
    case lom::SettingTakes::aperture: return "3333,13,S";
  }
  return "";
}

}  // namespace

// The command line checks its options against the keys of each settings
// section: every key listed is one that the section's reader reads (its value
// set alone changes what is read; MANN's line breaks count without its
// 512-character blocks only).
TEST(OutputSettings, EveryKeyListedIsRead) {
  struct Section {
    const char* name;
    std::span<const lom::SettingKey> keys;
    // Reads the section into fresh settings and returns them as written text, so one string
    // comparison covers every section type. A key shows up only if its writer also writes what was
    // read.
    std::string (*read)(const lom::IniFile&);
    const char* base = nullptr;  // a key set to "0" throughout
  };
  const Section sections[] = {
      {"Gbr", lom::GerberSettingKeys(),
       [](const lom::IniFile& ini) {
         lom::GerberSettings s;
         lom::ApertureTable a;
         lom::ReadGerberSettings(ini, s, a);
         lom::IniFile out;
         lom::WriteGerberSettings(out, s, a);
         return out.ToText();
       }},
      {"Tap", lom::TapSettingKeys(),
       [](const lom::IniFile& ini) {
         lom::TapSettings s;
         lom::ReadTapSettings(ini, s);
         lom::IniFile out;
         lom::WriteTapSettings(out, s);
         return out.ToText();
       }},
      {"Eps", lom::EpsSettingKeys(),
       [](const lom::IniFile& ini) {
         lom::EpsSettings s;
         lom::ReadEpsSettings(ini, s);
         lom::IniFile out;
         lom::WriteEpsSettings(out, s);
         return out.ToText();
       }},
      {"Mann", lom::MannSettingKeys(),
       [](const lom::IniFile& ini) {
         lom::MannOptions o;
         lom::ReadMannSettings(ini, o);
         lom::IniFile out;
         lom::WriteMannSettings(out, o);
         return out.ToText();
       },
       "InsertHeader"},
  };
  for (const Section& s : sections) {
    lom::IniFile base;
    if (s.base) base.SetString(s.name, s.base, "0");
    const std::string plain = s.read(base);
    for (const lom::SettingKey& k : s.keys) {
      // For a flag, one of the two values may equal the default and change nothing, so it is
      // enough that either one changes the text.
      bool changed = false;
      for (const std::string& value : k.takes == lom::SettingTakes::flag ? std::vector<std::string>{"0", "1"}
                                                                         : std::vector<std::string>{Unusual(k)}) {
        // Each value goes into a new copy of the base, so a difference comes from this key alone.
        lom::IniFile ini = base;
        ini.SetString(s.name, k.key, value);
        changed |= s.read(ini) != plain;
      }
      EXPECT_TRUE(changed) << s.name << " " << k.key;
    }
  }
}
