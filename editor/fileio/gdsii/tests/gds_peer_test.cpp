// Round trips judged by peers: GDS-II files written by gdspy and by klayout
// are opened, saved back and compared with klayout's strmxor, which must find
// no difference. The saved files are padded and carry their layer map.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/layer_map.h"
#include "database/layout.h"
#include "gdsii/gds_formats.h"
#include "platform/fileutil.h"
#include "platform/messages.h"

namespace lom {
namespace {

const char* kPython = "/usr/bin/python3";
const char* kStrmxor = "/usr/lib/klayout/strmxor";

std::string Here() {
  const char* source = std::getenv("LOM_SOURCE_DIR");
  return std::string(source ? source : ".") + "/editor/fileio/gdsii/tests/peer";
}

std::string Scratch() {
  const auto dir = std::filesystem::temp_directory_path() / ("lom_gds_peer_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

int Shell(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// strmxor finds no difference. The peer's file is first rewritten by klayout
// in 1 nm units (an exact scaling), so that round path ends become polygons
// at the same resolution as in the file we wrote.
bool Xor(const std::string& a, const std::string& b) {
  const std::string nm = a + ".nm.gds";
  if (Shell("klayout -b -r " + Here() + "/to_nanometres.py -rd infile=" + a + " -rd outfile=" + nm) != 0)
    return false;
  return Shell("LD_LIBRARY_PATH=/usr/lib/klayout " + std::string(kStrmxor) + " " + nm + " " + b) == 0;
}

// Opens the file as the editor does and saves it as GDS-II under another name.
void OpenAndSave(const std::string& in, const std::string& out) {
  RegisterGdsFormats();
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  Layout layout;
  ASSERT_TRUE(layout.OpenFile(in));
  ASSERT_TRUE(layout.SaveFile(out, kFormatGds));
  for (const auto& box : messages.boxes)
    if (box.caption != "Warning") ADD_FAILURE() << box.caption << ": " << box.text;
  EXPECT_EQ(std::filesystem::file_size(out) % 2048, 0u);
  const auto map = LayerMapPathBeside(out);
  EXPECT_TRUE(map && FileExists(*map));
}

class GdsPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FileExists(kStrmxor)) GTEST_SKIP() << "klayout's strmxor is missing";
  }
};

TEST_F(GdsPeer, GdspyFileSurvivesOpenAndSave) {
  const std::string dir = Scratch(), in = dir + "/gdspy.gds", out = dir + "/gdspy_saved.gds";
  ASSERT_EQ(Shell(std::string(kPython) + " " + Here() + "/make_gdspy.py " + in), 0) << "gdspy";
  OpenAndSave(in, out);
  EXPECT_TRUE(Xor(in, out));
  // Saving what was read once more gives the same geometry again.
  const std::string again = dir + "/gdspy_again.gds";
  OpenAndSave(out, again);
  EXPECT_TRUE(Xor(in, again));
}

TEST_F(GdsPeer, KlayoutFileSurvivesOpenAndSave) {
  const std::string dir = Scratch(), in = dir + "/klayout.gds", out = dir + "/klayout_saved.gds";
  ASSERT_EQ(Shell("klayout -b -r " + Here() + "/make_klayout.py -rd out=" + in), 0) << "klayout";
  OpenAndSave(in, out);
  EXPECT_TRUE(Xor(in, out));
}

// The comparison is not blind: a file that lost one shape is told apart.
TEST_F(GdsPeer, XorSeesADifference) {
  const std::string dir = Scratch(), in = dir + "/diff.gds", out = dir + "/diff_saved.gds";
  ASSERT_EQ(Shell(std::string(kPython) + " " + Here() + "/make_gdspy.py " + in), 0);
  RegisterGdsFormats();
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  Layout layout;
  ASSERT_TRUE(layout.OpenFile(in));
  SymbolDescription* leaf = layout.FindSymbolByName("LEAF");
  ASSERT_NE(leaf, nullptr);
  leaf->DeleteObject(leaf->FirstObject());
  ASSERT_TRUE(layout.SaveFile(out, kFormatGds));
  EXPECT_FALSE(Xor(in, out));
}

}  // namespace
}  // namespace lom
