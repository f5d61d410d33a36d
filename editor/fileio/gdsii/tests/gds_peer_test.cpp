// Round trips judged by peers: GDS-II files written by gdspy and by klayout
// are opened, saved back and compared with klayout's strmxor, which must find
// no difference. The saved files are padded and carry their layer map.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "database/geometry.h"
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

// Per layer: polygons, their points and their area in um2.
struct Outlines {
  int64_t polygons = 0, points = 0;
  double area = 0;
};
using LayerOutlines = std::map<int, Outlines>;

LayerOutlines KlayoutOutlines(const std::string& gds) {
  LayerOutlines found;
  const std::string text = gds + ".outlines.txt";
  if (Shell("klayout -b -r " + Here() + "/klayout_outlines.py -rd infile=" + gds + " -rd outfile=" + text) != 0)
    return found;
  std::ifstream in(text);
  int layer;
  Outlines o;
  while (in >> layer >> o.polygons >> o.points >> o.area) found[layer] = o;
  return found;
}

LayerOutlines OurOutlines(const Layout& layout) {
  LayerOutlines found;
  for (const ObjectRecord* r : layout.MainSymbol()->Objects()) {
    Outlines& o = found[RecordLayer(r)];
    ++o.polygons;
    if (RecordType(r) == ObjectType::Polygon) {
      o.points += PolygonPointCount(r);
      o.area += std::fabs(TwiceSignedArea(PolygonPoints(r), PolygonPointCount(r))) / 2 * 1e-6;
    }
  }
  return found;
}

// gdspy writes outlines of more than 8190 points as one BOUNDARY with
// several XY records: a ring of about 20,000 points and a polygon of 32,000
// are read as klayout reads them (one polygon each, the same points and
// area); saved and read by klayout again they are the same, and strmxor
// finds no difference. The save says the file needs readers that take such
// outlines (the error of polygons beyond 8191 points, which it no longer cuts).
TEST_F(GdsPeer, GdspyOutlinesOfManyXyRecordsAreOnePolygon) {
  const std::string dir = Scratch(), in = dir + "/long.gds", out = dir + "/long_saved.gds";
  if (Shell(std::string(kPython) + " " + Here() + "/make_long_gdspy.py " + in) != 0)
    GTEST_SKIP() << "gdspy is missing";
  const LayerOutlines peer = KlayoutOutlines(in);
  ASSERT_EQ(peer.size(), 3u);
  EXPECT_GT(peer.at(1).points, 8191 * 2);
  EXPECT_EQ(peer.at(2).points, 32000);
  RegisterGdsFormats();
  RecordingMessages messages;
  ScopedMessages scope(&messages);
  Layout layout;
  ASSERT_TRUE(layout.OpenFile(in));
  // One polygon a layer, with the peer's points and area.
  auto expectAsPeer = [&peer](const LayerOutlines& found, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(found.size(), peer.size());
    for (const auto& [layer, o] : peer) {
      SCOPED_TRACE(layer);
      EXPECT_EQ(found.at(layer).polygons, 1);
      EXPECT_EQ(found.at(layer).points, o.points);
      EXPECT_NEAR(found.at(layer).area, o.area, 1e-6 * o.area);
    }
  };
  expectAsPeer(OurOutlines(layout), "read");
  ASSERT_TRUE(layout.SaveFile(out, kFormatGds));
  bool said = false;
  for (const std::string& text : messages.Texts()) said = said || text.find("more than 8191 nodes") != std::string::npos;
  EXPECT_TRUE(said);
  expectAsPeer(KlayoutOutlines(out), "saved, read by klayout");
  // The file is in nanometres already (klayout's rewrite would thin the
  // polygon of its points on a line): compared as it stands.
  EXPECT_EQ(Shell("LD_LIBRARY_PATH=/usr/lib/klayout " + std::string(kStrmxor) + " " + in + " " + out), 0);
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
