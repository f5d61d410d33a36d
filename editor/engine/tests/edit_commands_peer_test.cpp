// Merge, subtract and exclusive or through the Edit commands on a layout
// that klayout wrote give klayout's own Region results: the exclusive or of
// the two results is empty. Skipped without klayout.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "boolean/bool_engine.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "engine/lom_engine.h"
#include "engine/script_probe.h"
#include "fileio/file_io.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"

namespace lom {
namespace {

// The smallest host the Edit commands need here: one layout that is always open and shows its main
// symbol. The other host calls keep their base behaviour.
class Window : public TLomEngineHost {
 public:
  Layout layout;
  bool CurrentLayoutWindow() override { return true; }
  Layout* ActiveLayout() const override { return const_cast<Layout*>(&layout); }
  SymbolDescription* CurrentSymbol() override { return layout.MainSymbol(); }
};

// Gives what the command printed, or an empty string if it could not be started. The exit status
// is dropped, so a failed script shows up as a value missing from the text.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// Finds a line that starts with the key, a blank and a whole number: "xor 0" gives 0. A missing
// key gives -1, which no count in a good result can be.
long long Value(const std::string& text, const char* key) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(std::string("(^|\\n)") + key + " (-?\\d+)")))
    return -1;
  return std::stoll(m[2]);
}

// The largest object (the first operand) becomes the current object; every
// object is selected.
void SelectWithFirstOperand(SymbolDescription& s) {
  ObjectRecord* largest = nullptr;
  // Starting below zero lets an object without area be chosen when there is nothing larger. On a
  // tie the earlier object stays.
  double area = -1;
  for (ObjectRecord* r : s.Objects()) {
    BoundingBox b;
    if (!s.ObjectBoundsRefreshed(r, b)) continue;
    // Widths and heights are multiplied as doubles, since the product of two 32-bit lengths would
    // overflow an integer of that size.
    const double a = (double(b.xmax) - b.xmin) * (double(b.ymax) - b.ymin);
    if (a > area) area = a, largest = r;
  }
  ASSERT_TRUE(largest);
  // Selected alone and updated first, so that it is the current object before the others join. The
  // order matters for subtract, where the first operand is the one cut.
  s.SelectObject(largest);
  s.UpdateSelection();
  for (ObjectRecord* r : s.Objects()) s.SelectObject(r);
  s.UpdateSelection();
}

TEST(EditCommandsPeer, BooleansAgreeWithKlayoutRegions) {
  if (!ProgramOnPath("klayout")) GTEST_SKIP() << "klayout is not installed";
  testing::TempHome home;
  RecordingMessages messages;
  ScopedMessages scoped(&messages);
  RegisterFileFormats();
  const std::string dir = home.ConfigFolder();
  // The build supplies the folder of the Python scripts through this macro.
  const std::string peer = LOM_ENGINE_PEER;
  const std::string fixture = dir + "/operands.cif";
  // The fixed count and seed make the operands repeatable. The file is written once and read again
  // by both sides for each operation.
  Shell("klayout -b -r " + peer + "/make_operands.py -rd out=" + fixture +
        " -rd count=400 -rd seed=77");
  const struct {
    const char* op;
    void (TLomEngine::*command)();
  } cases[] = {{"merge", &TLomEngine::Merge},
               {"subtract", &TLomEngine::Subtract},
               {"xor", &TLomEngine::Xor}};
  for (const auto& c : cases) {
    // A new window and engine for each operation, because the command replaces the operands in the
    // layout it works on.
    Window window;
    TLomEngine engine(&window, ScriptEngineProbe{});
    if (!engine.BoolEngine()->IsLoaded()) GTEST_SKIP() << "no lombool";
    ASSERT_TRUE(window.layout.OpenFile(fixture)) << c.op;
    SelectWithFirstOperand(*window.layout.MainSymbol());
    (engine.*c.command)();
    const std::string ours = dir + "/" + c.op + ".cif";
    SaveOptions options;
    options.saveAs.noExtensions = true;
    ASSERT_TRUE(window.layout.SaveFile(ours, kFormatCif, options).ok) << c.op;
    const std::string out =
        Shell("klayout -b -r " + peer + "/compare_operation.py -rd source=" + fixture +
              " -rd ours=" + ours + " -rd op=" + c.op);
    // This guards the comparison after it: if the script printed nothing, both values would be -1
    // and would agree.
    EXPECT_GT(Value(out, "expected"), 0) << c.op << "\n" << out;
    EXPECT_EQ(Value(out, "ours"), Value(out, "expected")) << c.op << "\n" << out;
    // Equal figures could still belong to different shapes; an empty exclusive or rules that out.
    // Missing output gives -1 and fails here as well.
    EXPECT_EQ(Value(out, "xor"), 0) << c.op << "\n" << out;
  }
  // Checked once for the three operations together, as they share the recorder.
  EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
}  // namespace lom
