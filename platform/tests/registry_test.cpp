/*
 * Checks a registry kept as text: RegistryStore holds keys and values in memory, ToText and Parse
 * carry them to and from text, and ReadRegistry and UpdateRegistry work on the file of one hive.
 * The first three tests use stores in memory. The last goes through the files, so its TempHome has
 * to exist before the first registry call. Names are compared without regard to case, which is why
 * the tests write under one spelling and read under another.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include "platform/fileutil.h"
#include "platform/testing/temphome.h"

namespace {

const char* kEditorKey = "Software\\Dorvan\\Lomira\\4.2";

TEST(Registry, KeysAndValuesIgnoreCase) {
  lom::RegistryStore reg;
  reg.WriteDword("Software\\Dorvan\\Lomira\\4.2\\MainWindow", "left", 10);
  reg.WriteString("software\\DORVAN\\lomira\\4.2\\mainwindow", "Style", "5");
  EXPECT_TRUE(reg.KeyExists("SOFTWARE\\dorvan"));
  // Extra backslashes at the front, in the middle and at the end do not count: the path comes down
  // to Software\Dorvan\Lomira\4.2.
  EXPECT_TRUE(reg.KeyExists("\\Software\\Dorvan\\\\Lomira\\4.2\\"));
  EXPECT_EQ(reg.ReadDword("software\\dorvan\\lomira\\4.2\\MAINWINDOW", "LEFT").value(), 10u);
  EXPECT_EQ(reg.ReadString(std::string(kEditorKey) + "\\MainWindow", "style").value(), "5");
  // Types are kept apart: an integer is not read as a string.
  EXPECT_FALSE(reg.ReadString(std::string(kEditorKey) + "\\MainWindow", "left").has_value());
  EXPECT_FALSE(reg.ReadDword(kEditorKey, "left").has_value());
  EXPECT_EQ(reg.SubKeyNames("software\\dorvan\\lomira\\4.2"),
            std::vector<std::string>{"MainWindow"});
  // A second write under other spellings replaces the value in place: the list still holds two
  // names, in the order and spelling of their first writes.
  reg.WriteDword(std::string(kEditorKey) + "\\mainwindow", "LEFT", 20);
  EXPECT_EQ(reg.ValueNames(std::string(kEditorKey) + "\\MainWindow"),
            (std::vector<std::string>{"left", "Style"}));
}

TEST(Registry, TextRoundTripAndHostileText) {
  lom::RegistryStore reg;
  reg.WriteString("Lomira4.Document\\shell\\open\\ddeexec", "", "[open(\"%1\")]");
  // The text form is read line by line with quoted names, so backslashes, quotes and line ends
  // need escaping to come back whole.
  reg.WriteString("A", "back\\slash", "line\r\nbreak \"q\"");
  reg.WriteDword("A\\B", "n", 0xFFFFFFFFu);
  lom::RegistryStore back = lom::RegistryStore::Parse(reg.ToText());
  EXPECT_EQ(back.ReadString("lomira4.document\\shell\\open\\ddeexec", "").value(), "[open(\"%1\")]");
  EXPECT_EQ(back.ReadString("a", "BACK\\SLASH").value(), "line\r\nbreak \"q\"");
  EXPECT_EQ(back.ReadDword("a\\b", "N").value(), 0xFFFFFFFFu);
  EXPECT_EQ(back.ToText(), reg.ToText());

  // Garbage lines are skipped, never fatal.
  lom::RegistryStore junk = lom::RegistryStore::Parse(
      "\"orphan\"=\"x\"\n[K]\n\"ok\"=dword:0000000a\n\"bad\"=dword:zz\n\"open=\"x\n"
      "\"big\"=dword:1ffffffff\n@=\"def\"\n[unterminated\n\"s\"=\"unterminated\n");
  EXPECT_EQ(junk.ReadDword("K", "ok").value(), 10u);
  EXPECT_FALSE(junk.ValueExists("K", "bad"));
  // 1ffffffff has nine hex digits and does not fit 32 bits; the line is dropped, not cut down to
  // ffffffff.
  EXPECT_FALSE(junk.ValueExists("K", "big"));
  EXPECT_EQ(junk.ReadString("K", "").value(), "def");
  // Left are ok and the default value, the one with the empty name that the text writes as @.
  EXPECT_EQ(junk.ValueNames("K").size(), 2u);
}

TEST(Registry, DeleteKeyTakesItsSubkeys) {
  lom::RegistryStore reg;
  reg.WriteString("a\\b\\c", "x", "1");
  // a\bc begins with the same characters as a\b but is its sibling, so deletion has to compare
  // whole path parts.
  reg.WriteString("a\\bc", "y", "2");
  EXPECT_TRUE(reg.DeleteKey("A\\B"));
  EXPECT_FALSE(reg.KeyExists("a\\b\\c"));
  EXPECT_TRUE(reg.KeyExists("a\\bc"));
  EXPECT_FALSE(reg.DeleteKey("a\\b"));
  EXPECT_TRUE(reg.DeleteValue("a\\bc", "Y"));
  EXPECT_FALSE(reg.DeleteValue("a\\bc", "y"));
}

// The hives live under the configuration folder and survive between runs; a
// first-run default is written only when its key is missing.
TEST(Registry, HivesPersistUnderTheConfigFolder) {
  lom::testing::TempHome home;
  EXPECT_EQ(lom::RegistryStore::HiveFile(lom::RegHive::CurrentUser),
            home.ConfigFolder() + "/Dorvan/registry/current-user.reg");
  EXPECT_FALSE(lom::ReadRegistry(lom::RegHive::CurrentUser).KeyExists(kEditorKey));

  auto writeDefaults = [](lom::RegistryStore& reg) {
    std::string left = std::string(kEditorKey) + "\\tbleft";
    // Nothing writes to tbleft itself: writing into its subkey tbars makes it exist, and that
    // stops a second run from overwriting changes.
    if (reg.KeyExists(left)) return;
    reg.WriteDword(left + "\\tbars", "ToolBarCount", 1);
    reg.WriteDword(left + "\\tbars", "RowCount", 1);
    reg.WriteString(left + "\\tbars", "Name1", "modebar");
  };
  ASSERT_TRUE(lom::UpdateRegistry(lom::RegHive::CurrentUser, writeDefaults));
  ASSERT_TRUE(lom::UpdateRegistry(lom::RegHive::CurrentUser, [](lom::RegistryStore& reg) {
    reg.WriteString("software\\dorvan\\lomira\\4.2\\TBLEFT\\tbars", "name1", "changed");
  }));
  ASSERT_TRUE(lom::UpdateRegistry(lom::RegHive::CurrentUser, writeDefaults));  // keeps the change
  lom::RegistryStore reg = lom::ReadRegistry(lom::RegHive::CurrentUser);
  EXPECT_EQ(reg.ReadString(std::string(kEditorKey) + "\\tbleft\\tbars", "Name1").value(), "changed");
  EXPECT_EQ(reg.ReadDword(std::string(kEditorKey) + "\\tbleft\\tbars", "toolbarcount").value(), 1u);

  ASSERT_TRUE(lom::UpdateRegistry(lom::RegHive::ClassesRoot, [](lom::RegistryStore& r) {
    r.WriteString(".cif", "", "Lomira4.Document");
  }));
  EXPECT_EQ(lom::ReadRegistry(lom::RegHive::ClassesRoot).ReadString(".CIF", "").value(),
            "Lomira4.Document");
  // The hives do not share keys: .cif went to ClassesRoot alone.
  EXPECT_FALSE(lom::ReadRegistry(lom::RegHive::CurrentUser).KeyExists(".cif"));
  std::string text;
  ASSERT_TRUE(lom::ReadWholeFile(lom::RegistryStore::HiveFile(lom::RegHive::ClassesRoot), text));
  EXPECT_NE(text.find("\r\n"), std::string::npos);
}

}  // namespace
