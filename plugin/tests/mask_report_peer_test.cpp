// Mask reports checked by outside readers: the page by xmllint, its inline
// SVG pictures by rsvg-convert, PostScript pictures by ghostscript and HPGL
// pictures by hp2xx. Each check skips when its reader is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "html/htmlconvert.h"
#include "html/txtjavastream.h"
#include "mask/annotations.h"
#include "mask/layercolors.h"
#include "mask/maskgroup.h"
#include "mask_test_runner.h"
#include "platform/testing/temphome.h"

namespace {

const lom::testing::TempHome kHome;

// Two chained straights converted as the plug-in does, then two texts, two
// arrows and a zoom region.
const char* const kScript =
    "ml::Straight(cin->[0,0,0] : wfix(2), 100);\nml::Straight(last : wfix(2), 50);\nmask::view(CIF);\n"
    "sim::Info(\"first note\");\nsim::Info(\"second note\");\n"
    "mask::Arrow(\"length\", [0,5], Open_Arrow, [150,5], Open_Arrow);\n"
    "sim::BezierArrow(\"bend\", [0,-5], [10,0], Open_Arrow, [100,-5], [10,0], Closed_Arrow);\n"
    "mask::Region([90,-3], [110,3], false, \"joint\");\n";

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int shell(const std::string& command) { return std::system(command.c_str()); }

struct MaskReport : MaskRunnerFixture {
  // The colour table stand-in: the base layer red, the annotations grey.
  static bool colours(int32_t layer, btColor& colour) {
    if (layer == 256) colour = btColor{255, 0, 0};
    else if (layer == 30000) colour = btColor{150, 150, 150};
    else return false;
    return true;
  }
  // Writes the report of the script's mask with the colour table (the stand-in above
  // unless given); answers the page's path.
  std::string report(const char* name, const char* type, const std::string& extra = "",
                     const maskLayerColours& table = colours) {
    EXPECT_TRUE(run(std::string(kScript) + extra));
    const std::string path = kHome.Path(name);
    exprValue args[5] = {exprValue(path.c_str()), exprValue("Waveguides"), exprValue(300), exprValue(300),
                         exprValue(pictureIndex(type))};
    exprValue result;
    EXPECT_TRUE(runner.maskSettings().Report(result, args, 5, table, btColor{255, 255, 255}));
    return path;
  }
  static int32_t pictureIndex(const char* type) {
    int32_t index = -1;
    exprArgChecker::Arg::pictureFormat("t").choiceIndex(type, index);
    return index;
  }
};

TEST_F(MaskReport, SvgPageIsValidXhtmlWithLegendMaskSectionAndZoom) {
  const std::string page = readFile(report("rep.html", "SVG"));
  EXPECT_NE(page.find("Legend"), std::string::npos);
  EXPECT_NE(page.find("Lomira-baselayer"), std::string::npos) << "the coloured layers are listed";
  EXPECT_NE(page.find("Waveguides</h1>"), std::string::npos) << "the main level's section";
  EXPECT_NE(page.find("first note"), std::string::npos);
  EXPECT_NE(page.find("joint"), std::string::npos);
  EXPECT_NE(page.find("(90,-3) - (110,3)"), std::string::npos);
  if (have("xmllint")) {
    EXPECT_EQ(shell("xmllint --noout --loaddtd --nonet '" + kHome.Path("rep.html") + "'"), 0);
  }
  if (!have("rsvg-convert")) GTEST_SKIP() << "rsvg-convert missing";
  // Every inline picture on its own.
  size_t at = 0;
  int pictures = 0;
  while ((at = page.find("<svg", at)) != std::string::npos) {
    const size_t end = page.find("</svg>", at);
    ASSERT_NE(end, std::string::npos);
    const std::string file = kHome.Path("picture" + std::to_string(++pictures) + ".svg");
    std::ofstream(file) << page.substr(at, end + 6 - at);
    EXPECT_EQ(shell("rsvg-convert -o '" + file + ".png' '" + file + "'"), 0) << file;
    at = end;
  }
  EXPECT_GE(pictures, 4) << "two legend swatches, the mask, the overview and the zoom";
}

// A 30 x 20 um block in a square picture is drawn 1.5 times as wide as it is
// tall: a micrometre takes as many pixels across as up.
TEST_F(MaskReport, PicturesKeepTheLayoutsAspect) {
  ASSERT_TRUE(run("ml::Polygon(C -> [0, 0, 0] : {[0,0], [30,0], [30,20], [0,20]});\nmask::view(CIF);\n"));
  const std::string path = kHome.Path("block.html");
  exprValue args[5] = {exprValue(path.c_str()), exprValue("Block"), exprValue(300), exprValue(300),
                       exprValue(pictureIndex("SVG"))};
  exprValue result;
  ASSERT_TRUE(runner.maskSettings().Report(result, args, 5, colours, btColor{255, 255, 255}));
  const std::string page = readFile(path);
  // The mask's picture: the inline SVG 300 wide; the block is its red polygon.
  const size_t picture = page.find("width=\"300\"");
  ASSERT_NE(picture, std::string::npos) << page;
  const size_t red = page.find("fill:rgb(255,0,0)", picture);
  ASSERT_NE(red, std::string::npos) << page.substr(picture);
  const std::string tag = "<polygon points=\"";
  const size_t polygon = page.rfind(tag, red) + tag.size();
  std::istringstream points(page.substr(polygon, page.find('"', polygon) - polygon));
  double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9, x, y;
  char comma;
  while (points >> x >> comma >> y) xmin = std::min(xmin, x), xmax = std::max(xmax, x), ymin = std::min(ymin, y), ymax = std::max(ymax, y);
  ASSERT_GT(ymax - ymin, 0) << page.substr(polygon, 200);
  EXPECT_NEAR((xmax - xmin) / (ymax - ymin), 1.5, 0.05) << page.substr(polygon, 200);
}

// A mask without colours is drawn in the default palette, and its legend lists the drawn
// layer in that colour (it used to list only coloured layers: an empty legend).
TEST_F(MaskReport, LegendWithoutColoursShowsTheDrawnLayerInItsPaletteColour) {
  const maskLayerColours none = [](int32_t, btColor&) { return false; };
  const std::string page = readFile(report("plain.html", "SVG", "", none));
  const size_t legend = page.find("Legend"), row = page.find("Lomira-baselayer");
  ASSERT_NE(legend, std::string::npos);
  ASSERT_NE(row, std::string::npos) << "the drawn base layer has its row";
  const maskLayerColor palette = maskDefaultLayerColor(256);
  const std::string fill = "fill:rgb(" + std::to_string(palette.red) + "," + std::to_string(palette.green) + "," +
                           std::to_string(palette.blue) + ")";
  const size_t swatch = page.find(fill, legend);
  EXPECT_LT(swatch, row) << "the row's swatch in the colour the mask is drawn in";
  EXPECT_NE(page.find(fill, row), std::string::npos) << "the mask's picture in the same colour";
}

TEST_F(MaskReport, PostScriptAndHpglPicturesAreFilesBesideThePage) {
  report("ps.html", "PostScript");
  const std::string first = kHome.Path("ps.html0001.ps");
  ASSERT_TRUE(std::filesystem::exists(first));
  if (have("gs")) {
    for (int i = 1; std::filesystem::exists(kHome.Path("ps.html000" + std::to_string(i) + ".ps")); ++i) {
      EXPECT_EQ(shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sOutputFile=/dev/null '" +
                      kHome.Path("ps.html000" + std::to_string(i) + ".ps") + "' >/dev/null 2>&1"),
                0)
          << i;
    }
  }
  report("hp.html", "hpgl_A4");
  bool any = false;
  for (const auto& entry : std::filesystem::directory_iterator(kHome.Root())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("hp.html0", 0) != 0) continue;
    any = true;
    if (have("hp2xx")) {
      EXPECT_EQ(shell("cd '" + kHome.Root() + "' && hp2xx -q -m eps -f /dev/null '" + name + "' >/dev/null 2>&1"), 0)
          << name;
    }
  }
  EXPECT_TRUE(any);
}

TEST_F(MaskReport, GroupsGetSectionsAndTheCommentAfterTheLastGroupIsDropped) {
  mask.clearElements();
  mask.addElement(new btMaskComment("before a", 0, 0, 0));
  mask.openGroup(new btMaskGroup("a", 1));
  mask.addElement(new btNodeLabel("only a label", 1, 1, 0));  // a picture without height
  mask.closeGroup();
  mask.addElement(new btMaskComment("after the last group", 0, 0, 0));
  runner.maskSettings().flags |= exprBtMaskAnnotations::reportSingleBoundary | exprBtMaskAnnotations::reportBlackLines;
  const std::string path = kHome.Path("groups.html");
  exprValue args[5] = {exprValue(path.c_str()), exprValue("Groups"), exprValue(200), exprValue(100),
                       exprValue(pictureIndex("SVG"))};
  exprValue result;
  ASSERT_TRUE(runner.maskSettings().Report(result, args, 5, colours, btColor{0, 0, 0}));
  const std::string page = readFile(path);
  EXPECT_NE(page.find(">a</h1>"), std::string::npos) << page;
  EXPECT_NE(page.find("before a"), std::string::npos);
  EXPECT_EQ(page.find("after the last group"), std::string::npos);
  EXPECT_EQ(page.find("Groups</h1>"), std::string::npos) << "a tree with groups gets no main-level section";
  EXPECT_NE(page.find("<svg"), std::string::npos);
}

// A run that declared no layer colours (as tr2l-run gives): the shapes take
// the default colour of their layer, never black on the black background.
TEST_F(MaskReport, LayersWithoutColoursDrawInTheirDefaultColours) {
  ASSERT_TRUE(run(kScript));
  const std::string path = kHome.Path("plain.html");
  exprValue args[5] = {exprValue(path.c_str()), exprValue("Plain"), exprValue(200), exprValue(100),
                       exprValue(pictureIndex("SVG"))};
  exprValue result;
  const maskLayerColours none = [](int32_t, btColor&) { return false; };
  ASSERT_TRUE(runner.maskSettings().Report(result, args, 5, none, btColor{0, 0, 0}));
  const std::string page = readFile(path);
  const maskLayerColor base = maskDefaultLayerColor(256);
  const std::string fill = "fill:rgb(" + std::to_string(base.red) + "," + std::to_string(base.green) + "," +
                           std::to_string(base.blue) + ")";
  const size_t picture = page.find("<svg");
  ASSERT_NE(picture, std::string::npos) << page;
  EXPECT_NE(page.find(fill, picture), std::string::npos) << page;
  // Only the background is black.
  const std::string shapes = page.substr(picture, page.find("</svg>", picture) - picture);
  size_t black = 0;
  for (size_t at = shapes.find("fill:rgb(0,0,0)"); at != std::string::npos; at = shapes.find("fill:rgb(0,0,0)", at + 1))
    ++black;
  EXPECT_EQ(black, 1u) << shapes;
}

// The element-library document: a valid page with the alphabetic list, the
// group lists, a section per element and the two port pictures.
TEST_F(MaskReport, ElementLibraryPageIsValidWithItsSectionsAndPictures) {
  ASSERT_TRUE(run("mask::showElementTable(\"~/lib.html\", CSSHTML, 1, 0, SVG);\n"));
  const std::string path = kHome.Path("lib.html");
  const std::string page = readFile(path);
  for (const char* part : {"Element library", "Alphabetic List", " - element library</h3>", ">Straight</h3>",
                           "Width's profile definitions", "Basic port definitions", "Boundary ports"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
  if (have("xmllint")) {
    EXPECT_EQ(shell("xmllint --noout --loaddtd --nonet '" + path + "'"), 0);
  }
  const size_t ports = page.find("Boundary ports");
  ASSERT_NE(ports, std::string::npos);
  const size_t at = page.find("<svg", ports);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(page.find("<svg", at + 1), std::string::npos) << "the shape-port picture";
  if (!have("rsvg-convert")) GTEST_SKIP() << "rsvg-convert missing";
  const std::string file = kHome.Path("ports.svg");
  std::ofstream(file) << page.substr(at, page.find("</svg>", at) + 6 - at);
  EXPECT_EQ(shell("rsvg-convert -o '" + file + ".png' '" + file + "'"), 0);
}

// A Java report (".java" and ".JAVA") against a stand-in of the applet
// library in the target folder: compiled and archived beside the library;
// "htm" and "txt" write an HTML page.
TEST_F(MaskReport, JavaReportCompilesAndArchivesOtherExtensionsWriteHtml) {
  if (!have("javac") || !have("jar")) GTEST_SKIP() << "javac or jar missing";
  const char* source = std::getenv("LOM_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::string target = kHome.Path("tgt"), classes = kHome.Path("stub");
  std::filesystem::create_directories(target);
  std::filesystem::create_directories(classes);
  ASSERT_EQ(shell("javac -nowarn -Xlint:none -d '" + classes + "' '" + source + "'/lib/html/tests/btlib/*.java"), 0);
  ASSERT_EQ(shell("jar cf '" + target + "/btlib.jar' -C '" + classes + "' btlib"), 0);
  std::ofstream(kHome.Path("bt.ini")) << "java.tgtdir=" << target << "\n";
  htmlForgetSettings();
  txtJavaStream::forgetSettings();
  report("rep.java", "SVG");
  report("big.JAVA", "SVG");
  htmlForgetSettings();
  txtJavaStream::forgetSettings();
  for (const char* archive : {"/rep.jar", "/big.jar"})
    EXPECT_TRUE(std::filesystem::exists(target + archive)) << archive;
  for (const char* name : {"rep.htm", "rep.txt"})
    EXPECT_NE(readFile(report(name, "SVG")).find("<html"), std::string::npos) << name;
}

}  // namespace
