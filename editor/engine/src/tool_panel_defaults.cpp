// First-run layout of the tool bars and the right tool-panel tab, written
// before the main window exists so that its docking components find a sane
// arrangement on the very first start.
#include <string>

#include "engine/registry_setup.h"
#include "platform/registry.h"

namespace lom {
namespace {

std::string Key(std::string_view sub) {
  return std::string(kEditorRegistryKey) + "\\" + std::string(sub);
}

struct Text {
  const char* name;
  const char* value;
};

// Creates the key first, then writes the values in the order given; values of other names under
// the key stay.
void WriteTexts(RegistryStore& reg, const std::string& key, std::initializer_list<Text> values) {
  reg.CreateKey(key);
  for (const Text& v : values) reg.WriteString(key, v.name, v.value);
}

void WriteLayerPanel(RegistryStore& reg) {
  const std::string panel1 = Key("layerpanel\\toolpaneltabrightPANEL1");
  const std::string panel2 = Key("layerpanel\\toolpaneltabrightPANEL2");
  // An absent key means a first start: both panels get their full set of values, and the panel
  // count is written last.
  if (!reg.KeyExists(Key("layerpanel"))) {
    WriteTexts(reg, panel1, {{"NAME", "layerstoolpanel"}, {"OPENWIDTH", "150"}, {"WIDTH", "150"},
                             {"LOCKED", "0"}, {"HIDDEN", "0"}, {"DOCKED", "0"}, {"VISIBLE", "0"},
                             {"LEFT", "0"}, {"TOP", "0"}});
    WriteTexts(reg, panel2, {{"NAME", "libpanel"}, {"OPENWIDTH", "150"}, {"WIDTH", "150"},
                             {"LOCKED", "1"}, {"HIDDEN", "1"}, {"DOCKED", "0"}, {"VISIBLE", "0"},
                             {"TOP", "0"}, {"LEFT", "2"}});
    WriteTexts(reg, Key("layerpanel\\toolpaneltabrightPANELS"), {{"COUNT", "2"}});
    return;
  }
  // On later starts nothing is added to an incomplete layout; the locking below needs both panels.
  if (!reg.KeyExists(panel1) || !reg.KeyExists(panel2)) return;
  // A value that does not fit the 64-byte buffer of the original is not copied.
  if (auto locked = reg.ReadString(panel1, "LOCKED"); locked && locked->size() < 64)
    reg.WriteString(panel1, "LOCKED2", *locked);
  // Has to follow the copy into LOCKED2, which would otherwise save this "1" instead of the state
  // found. Both panels end up locked, even if the old value was absent or too long to copy.
  reg.WriteString(panel1, "LOCKED", "1");
  reg.WriteString(panel2, "LOCKED", "1");
}

void WriteLeftBars(RegistryStore& reg) {
  // The key alone decides. Once it exists the stored arrangement is left as it is, even if values
  // below it are absent.
  if (reg.KeyExists(Key("tbleft"))) return;
  const std::string bars = Key("tbleft\\tbars");
  reg.CreateKey(bars);
  reg.WriteDword(bars, "ToolBarCount", 1);
  reg.WriteDword(bars, "RowCount", 1);
  reg.WriteString(bars, "Name1", "modebar");
}

void WriteTopBars(RegistryStore& reg) {
  if (reg.KeyExists(Key("tbtop"))) return;
  struct Bar {
    const char* name;
    uint32_t row, left;
  };
  // The counts written below are plain numbers, so a bar added here also needs ToolBarCount
  // raised, and a new row needs RowCount raised. Now there are 7 bars in rows 0 and 1.
  static const Bar kBars[] = {{"mainmenubar", 0, 3}, {"filebar", 1, 3},    {"editbar", 1, 4},
                              {"layoutbar", 1, 5},   {"arrangebar", 1, 6}, {"viewbar", 1, 7},
                              {"helpbar", 1, 8}};
  const std::string bars = Key("tbtop\\tbars");
  reg.CreateKey(bars);
  reg.WriteDword(bars, "ToolBarCount", 7);
  reg.WriteDword(bars, "RowCount", 2);
  int n = 0;
  for (const Bar& bar : kBars) {
    const std::string name = bar.name;
    // The names are numbered from 1, hence the increment before use: Name1 is "mainmenubar" and
    // Name7 is "helpbar". Row and Left are stored under the bar's own name, as in "filebar.Row".
    reg.WriteString(bars, "Name" + std::to_string(++n), name);
    reg.WriteDword(bars, name + ".Row", bar.row);
    reg.WriteDword(bars, name + ".Left", bar.left);
  }
  reg.WriteDword(bars, "mainmenubar.Height", 29);
}

}  // namespace

void WriteToolPanelDefaults() {
  // All three groups are written within one update of the user's registry. Each tests its own key,
  // so one that already exists does not keep the others from getting their defaults.
  UpdateRegistry(RegHive::CurrentUser, [](RegistryStore& reg) {
    reg.CreateKey(kEditorRegistryKey);
    WriteLayerPanel(reg);
    WriteLeftBars(reg);
    WriteTopBars(reg);
  });
}

}  // namespace lom
