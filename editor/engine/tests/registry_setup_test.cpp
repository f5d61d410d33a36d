/*
 * Checks what the editor writes to the registry at start: tool panel and toolbar defaults, the
 * file type mapping and the main window's placement. Each test creates a temporary home before it
 * touches the registry, so it begins without an editor key. It then calls a set-up function and
 * reads the hive back, and the tests of later runs change values in between as a user would. What
 * matters on repeated calls is which values are rewritten and which stay.
 */
#include "engine/registry_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/registry.h"
#include "platform/testing/temphome.h"

namespace {

const std::string kKey = lom::kEditorRegistryKey;
const std::string kPanel1 = kKey + "\\layerpanel\\toolpaneltabrightPANEL1";
const std::string kPanel2 = kKey + "\\layerpanel\\toolpaneltabrightPANEL2";

// Returns the hive as it is at the call, so a test reads it anew after a write instead of reusing
// an older store.
lom::RegistryStore User() { return lom::ReadRegistry(lom::RegHive::CurrentUser); }
lom::RegistryStore Classes() { return lom::ReadRegistry(lom::RegHive::ClassesRoot); }

TEST(ToolPanelDefaults, FirstRunWritesEveryDefault) {
  lom::testing::TempHome home;
  lom::WriteToolPanelDefaults();
  const lom::RegistryStore reg = User();
  struct Text {
    std::string key, name, value;
  };
  const Text texts[] = {
      {kPanel1, "NAME", "layerstoolpanel"}, {kPanel1, "OPENWIDTH", "150"}, {kPanel1, "LOCKED", "0"},
      {kPanel1, "HIDDEN", "0"},             {kPanel1, "LEFT", "0"},        {kPanel2, "NAME", "libpanel"},
      {kPanel2, "LOCKED", "1"},             {kPanel2, "HIDDEN", "1"},      {kPanel2, "LEFT", "2"},
      {kKey + "\\layerpanel\\toolpaneltabrightPANELS", "COUNT", "2"},
      {kKey + "\\tbleft\\tbars", "Name1", "modebar"},
      {kKey + "\\tbtop\\tbars", "Name1", "mainmenubar"},
      {kKey + "\\tbtop\\tbars", "Name7", "helpbar"},
  };
  // A missing value reads as "<missing>", which tells it apart from one stored as empty text.
  for (const Text& t : texts)
    EXPECT_EQ(reg.ReadString(t.key, t.name).value_or("<missing>"), t.value) << t.key << " " << t.name;
  // The table above names just some of the values, so the count of nine catches one that is
  // missing or extra.
  EXPECT_EQ(reg.ValueNames(kPanel1).size(), 9u);
  EXPECT_EQ(reg.ValueNames(kPanel2).size(), 9u);

  struct Number {
    std::string key, name;
    uint32_t value;
  };
  const std::string top = kKey + "\\tbtop\\tbars";
  const Number numbers[] = {
      {kKey + "\\tbleft\\tbars", "ToolBarCount", 1}, {kKey + "\\tbleft\\tbars", "RowCount", 1},
      {top, "ToolBarCount", 7},     {top, "RowCount", 2},        {top, "mainmenubar.Row", 0},
      {top, "mainmenubar.Left", 3}, {top, "mainmenubar.Height", 29}, {top, "filebar.Row", 1},
      {top, "filebar.Left", 3},     {top, "editbar.Left", 4},    {top, "arrangebar.Left", 6},
      {top, "helpbar.Row", 1},      {top, "helpbar.Left", 8},
  };
  // 999 is not an expected number, so a missing value cannot pass for a stored 0.
  for (const Number& n : numbers)
    EXPECT_EQ(reg.ReadDword(n.key, n.name).value_or(999), n.value) << n.key << " " << n.name;
}

// A later run saves the first panel's LOCKED in LOCKED2 and then sets LOCKED to "1" on both
// panels: panel 1 goes from "0" to LOCKED2 "0" and LOCKED "1". Toolbar values are left alone, so
// the moved bar keeps 40.
TEST(ToolPanelDefaults, LaterRunsLockThePanelsAndKeepTheBars) {
  lom::testing::TempHome home;
  lom::WriteToolPanelDefaults();
  lom::UpdateRegistry(lom::RegHive::CurrentUser, [](lom::RegistryStore& reg) {
    reg.WriteDword(kKey + "\\tbtop\\tbars", "filebar.Left", 40);  // the user moved a bar
    reg.WriteString(kPanel2, "LOCKED", "0");
  });
  lom::WriteToolPanelDefaults();
  lom::RegistryStore reg = User();
  EXPECT_EQ(reg.ReadString(kPanel1, "LOCKED2").value_or(""), "0");
  EXPECT_EQ(reg.ReadString(kPanel1, "LOCKED").value_or(""), "1");
  EXPECT_EQ(reg.ReadString(kPanel2, "LOCKED").value_or(""), "1");
  EXPECT_EQ(reg.ReadDword(kKey + "\\tbtop\\tbars", "filebar.Left").value_or(0), 40u);

  // A third run keeps the locked state of the previous one.
  lom::WriteToolPanelDefaults();
  EXPECT_EQ(User().ReadString(kPanel1, "LOCKED2").value_or(""), "1");

  // A value too long for the original's buffer is not copied; a missing
  // second panel leaves the first one alone.
  lom::UpdateRegistry(lom::RegHive::CurrentUser, [](lom::RegistryStore& r) {
    r.WriteString(kPanel1, "LOCKED", std::string(64, '0'));
    r.WriteString(kPanel1, "LOCKED2", "kept");
  });
  lom::WriteToolPanelDefaults();
  EXPECT_EQ(User().ReadString(kPanel1, "LOCKED2").value_or(""), "kept");
  lom::UpdateRegistry(lom::RegHive::CurrentUser, [](lom::RegistryStore& r) {
    r.DeleteKey(kPanel2);
    r.WriteString(kPanel1, "LOCKED", "0");
  });
  lom::WriteToolPanelDefaults();
  EXPECT_EQ(User().ReadString(kPanel1, "LOCKED").value_or(""), "0");
  EXPECT_FALSE(User().KeyExists(kPanel2));
}

TEST(FileAssociation, FirstStartMapsTheExtensions) {
  lom::testing::TempHome home;
  lom::RegisterFileTypes("/opt/lomira/lomira4");
  const lom::RegistryStore reg = Classes();
  struct Text {
    const char* key;
    const char* value;
  };
  const Text texts[] = {
      {"Lomira4.Application\\DefaultIcon", "/opt/lomira/lomira4"},
      {"Lomira4.Application\\Version", "4.0"},
      {"Lomira4.Document", "Lomira Layout"},
      {"Lomira4.Document\\DefaultIcon", "/opt/lomira/lomira4,1"},
      {"Lomira4.Document\\shell\\open\\command", "/opt/lomira/lomira4"},
      {"Lomira4.Document\\shell\\open\\ddeexec", "[open(\"%1\")]"},
      {"Lomira4.Document\\shell\\open\\ddeexec\\application", "Lomira4"},
      {"Lomira4.Document\\shell\\open\\ddeexec\\topic", "system"},
      {".cif", "Lomira4.Document"},
      {".gds", "Lomira4.Document"},
  };
  // An empty value name addresses the key's default value, where Windows looks for the file type,
  // icon and command.
  for (const Text& t : texts) EXPECT_EQ(reg.ReadString(t.key, "").value_or("<missing>"), t.value) << t.key;
}

// The open command, the document name and the application icon are written again on a later call,
// so a moved program is found at its new path. The document icon and the .cif mapping stay as the
// user set them.
TEST(FileAssociation, LaterStartsRewriteOnlyTheOpenCommand) {
  lom::testing::TempHome home;
  lom::RegisterFileTypes("/old/lomira4");
  lom::UpdateRegistry(lom::RegHive::ClassesRoot, [](lom::RegistryStore& reg) {
    reg.WriteString("Lomira4.Document\\DefaultIcon", "", "/my/icon.png");
    reg.WriteString(".cif", "", "Other.Document");
    reg.WriteString("Lomira4.Document\\shell\\open\\command", "command", "stale");
    reg.WriteString("Lomira4.Document", "", "Renamed");
  });
  lom::RegisterFileTypes("/new/lomira4");
  const lom::RegistryStore reg = Classes();
  EXPECT_EQ(reg.ReadString("Lomira4.Document\\shell\\open\\command", "").value_or(""), "/new/lomira4");
  // The stray value named "command" is deleted; the path belongs in the key's default value.
  EXPECT_FALSE(reg.ValueExists("Lomira4.Document\\shell\\open\\command", "command"));
  EXPECT_EQ(reg.ReadString("Lomira4.Document", "").value_or(""), "Lomira Layout");
  EXPECT_EQ(reg.ReadString("Lomira4.Application\\DefaultIcon", "").value_or(""), "/new/lomira4");
  EXPECT_EQ(reg.ReadString("Lomira4.Document\\DefaultIcon", "").value_or(""), "/my/icon.png");
  EXPECT_EQ(reg.ReadString(".cif", "").value_or(""), "Other.Document");
  EXPECT_EQ(reg.ReadString(".gds", "").value_or(""), "Lomira4.Document");

  lom::SetClassesRootValue("Lomira4.Application\\Version", "4.1");
  // Reads with a lower-case key to show that key names are matched without regard to case, as in
  // the Windows registry.
  EXPECT_EQ(Classes().ReadString("lomira4.application\\version", "").value_or(""), "4.1");
}

// There is no placement until the editor key exists. After that the defaults of 800 by 600 and
// style 5 come back, with storedBounds false until bounds have been written.
TEST(WindowPlacement, DefaultsStoredValuesAndMaximisedWindows) {
  lom::testing::TempHome home;
  EXPECT_FALSE(lom::ReadWindowPlacement().has_value()) << "no editor key: the design stays";
  lom::WriteToolPanelDefaults();
  lom::WindowPlacement p = lom::ReadWindowPlacement().value();
  EXPECT_EQ(p.width, 800);
  EXPECT_EQ(p.height, 600);
  EXPECT_EQ(p.style, 5u);
  EXPECT_FALSE(p.storedBounds) << "the first start places the window itself";

  p.left = -1200;  // a screen left of the first one
  p.top = 40;
  p.width = 1000;
  p.height = 700;
  p.style = 9;
  lom::WriteWindowPlacement(p, true);
  lom::WindowPlacement maximised = p;
  maximised.width = 3000;
  maximised.full = 1;
  maximised.autoadapt = 1;
  // Passing false keeps position and size out of the write: the width of 3000 is dropped and 1000
  // comes back, while full and autoadapt are still stored. A maximised window thus keeps the size
  // to return to.
  lom::WriteWindowPlacement(maximised, false);  // the normal bounds stay
  lom::WindowPlacement back = lom::ReadWindowPlacement().value();
  EXPECT_EQ(back.left, -1200);
  EXPECT_EQ(back.top, 40);
  EXPECT_EQ(back.width, 1000);
  EXPECT_EQ(back.height, 700);
  EXPECT_EQ(back.full, 1u);
  EXPECT_EQ(back.style, 9u);
  EXPECT_EQ(back.autoadapt, 1u);
  EXPECT_TRUE(back.storedBounds);
}

}  // namespace
