// Peer checks of the marks and the block font through the outline dump,
// scripts/mask_dump_gds.py (gdspy) and klayout: an inverse mark with the
// mark of its hole fills its box (their XOR with the box is empty); every
// glyph of the built-in font in every style has the merged area of its set
// pixels and, in "System", one rectangle per run of a row, both computed by
// python from the font's hex rows as written in the font's documentation.
// Skipped without klayout or gdspy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "element_units_fixture.h"
#include "mask/crosssection.h"
#include "mask/tests/mask_peer_support.h"
#include "netlist/masktext.h"
#include "platform/testing/tempfolder.h"

using namespace masktest;

namespace {

using lom::testing::TempFolder;

// Per layer: the merged area, and the count of the XOR with the box given
// as -rd box=x0,y0,x1,y1 (0 when no box is given).
const char* const kMerged = R"(
import pya
layout = pya.Layout()
layout.read(oursfile)
box = [float(v) for v in boxes.split(",")] if boxes else None
for info in sorted(layout.layer_infos(), key=lambda i: i.layer):
    index = layout.find_layer(info.layer, 0)
    region = pya.Region(layout.top_cell().begin_shapes_rec(index)).merged()
    xor_count = 0
    if box:
        dbu = layout.dbu
        frame = pya.Region(pya.Box(round(box[0] / dbu), round(box[1] / dbu), round(box[2] / dbu), round(box[3] / dbu)))
        xor_count = (region ^ frame).count()
    print(info.layer, repr(region.area() * layout.dbu * layout.dbu), xor_count)
)";

// What the script prints for one layer. The area is in square user units, since the script
// multiplies by dbu twice; xorCount is the number of polygons in the difference from the box.
struct LayerResult {
  double area = 0;
  long xorCount = 0;
};

// The dump through gdspy into klayout: each layer's merged area and XOR count.
std::map<int32_t, LayerResult> klayoutLayers(const TempFolder& folder, const std::string& dump, const char* box) {
  const std::string text = folder.file("ours.txt"), gds = folder.file("ours.gds"), script = folder.file("merged.py");
  // Each stream is a temporary that closes at the end of its statement, so both files are complete
  // before the programs below open them.
  std::ofstream(text) << dump;
  std::ofstream(script) << kMerged;
  std::map<int32_t, LayerResult> out;
  // "done" is echoed only when the converter exits with success, which carries its exit status
  // through the captured text. On failure the map stays empty, and callers notice the missing
  // layers.
  if (shell("/usr/bin/python3 " + sourceDir() + "/scripts/mask_dump_gds.py " + text + " " + gds +
            " >/dev/null 2>&1 && echo done") != "done\n")
    return out;
  // Error text is captured along with the results. The loop below stops at the first word that
  // does not parse as a number, so layers after it are missing from the map.
  std::istringstream lines(shell("klayout -b -rd oursfile=" + gds + " -rd boxes=" + box + " -r " + script + " 2>&1"));
  int32_t layer = 0;
  LayerResult r;
  while (lines >> layer >> r.area >> r.xorCount) out[layer] = r;
  return out;
}

// Expands the whole network into a fresh mask, so the dump holds this network's shapes and nothing
// from an earlier call.
std::string dumpOf(mlNetwork& net) {
  btMask mask(16);
  net.expandToMask(mask, genSlice, false, 0, nullptr);
  return maskOutlineDump(mask);
}

TEST(MarksPeer, InverseMarkWithItsMarkFillsTheBox) {
  if (!haveKlayout() || !haveGdspy()) GTEST_SKIP() << "klayout or gdspy is missing";
  struct Case {
    const char* mark;
    std::initializer_list<double> markValues;
    const char* inverse;
    std::initializer_list<double> inverseValues;
    const char* box;
  };
  // The box is written x0,y0,x1,y1 while the element takes width (y) before length (x): the
  // inverse cross with box 30, 40 gives "-20,-15,20,15".
  const Case cases[] = {
      {"Cross", {10, 16, 2}, "ICross", {10, 16, 2, 30, 40}, "-20,-15,20,15"},
      {"Maltese", {50}, "IMaltese", {50, 100}, "-50,-50,50,50"},
      {"BrantelCross", {36}, "IBrantelCross", {36, 60}, "-30,-30,30,30"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    UnitsFixture f;
    ASSERT_NE(f.place(c.mark, c.markValues), nullptr);
    ASSERT_NE(f.place(c.inverse, c.inverseValues), nullptr);
    const auto layers = klayoutLayers(folder, dumpOf(f.net), c.box);
    // Mark and inverse must share one layer, or their merged region could not fill the box. An
    // empty map from a failed conversion stops here too, before begin() is read.
    ASSERT_EQ(layers.size(), 1u) << c.inverse;
    // The shapes are merged before the XOR, so a count of 0 rules out gaps and parts outside the
    // box. A spot covered twice vanishes in the merge; the summed areas in marks_test.cpp show
    // that.
    EXPECT_EQ(layers.begin()->second.xorCount, 0) << c.inverse;
  }
}

// The font's rows as documented: code, columns, ten hex rows.
const char* const kRows = R"(
32 3 00 00 00 00 00 00 00 00 00 00
33 1 01 01 01 01 01 01 01 00 00 01
34 2 02 03 01 02 02 00 00 00 00 00
35 5 00 0A 1F 0A 0A 0A 0A 1F 0A 00
36 5 04 04 04 0F 10 1F 01 1E 04 04
37 7 30 58 5B 36 0C 18 36 6B 0B 06
38 7 38 44 44 28 10 29 45 42 45 39
39 2 03 01 02 00 00 00 00 00 00 00
40 2 01 02 02 02 02 02 02 02 02 01
41 2 02 01 01 01 01 01 01 01 01 02
42 5 00 00 00 0A 04 1F 04 0A 00 00
43 5 00 00 00 04 04 1F 04 04 00 00
44 2 00 00 00 00 00 00 00 03 01 02
45 3 00 00 00 00 00 07 00 00 00 00
46 1 00 00 00 00 00 00 00 00 01 01
47 5 01 01 02 02 04 04 08 08 10 10
48 5 0E 13 13 13 15 15 19 19 19 0E
49 3 01 03 05 01 01 01 01 01 01 01
50 5 0E 11 01 01 01 02 04 08 10 1F
51 5 0E 11 01 01 06 01 01 01 11 0E
52 5 06 06 0A 0A 12 12 1F 02 02 02
53 5 1F 10 10 10 1E 01 01 01 11 0E
54 5 0E 10 10 10 1E 11 11 11 11 0E
55 5 1F 01 01 02 02 02 04 04 04 04
56 5 0E 11 11 11 0E 11 11 11 11 0E
57 5 0E 11 11 11 11 0F 01 01 01 0E
58 1 00 00 00 01 01 00 00 00 01 01
59 2 00 00 00 01 01 00 00 03 01 02
60 4 00 00 00 01 06 0C 06 01 00 00
61 5 00 00 00 00 1F 00 1F 00 00 00
62 4 00 00 00 08 06 03 06 08 00 00
63 5 0E 11 11 01 01 02 04 04 00 04
64 7 00 00 1E 21 4D 55 55 4E 20 1E
65 5 0E 11 11 11 11 1F 11 11 11 11
66 5 1E 11 11 11 1E 11 11 11 11 1E
67 5 0E 11 10 10 10 10 10 10 11 0E
68 5 1C 12 11 11 11 11 11 11 12 1C
69 4 0F 08 08 08 0F 08 08 08 08 0F
70 4 0F 08 08 08 0F 08 08 08 08 08
71 5 0E 11 11 10 10 17 11 11 13 0D
72 5 11 11 11 11 1F 11 11 11 11 11
73 1 01 01 01 01 01 01 01 01 01 01
74 5 01 01 01 01 01 01 01 01 11 0E
75 6 21 22 24 28 30 30 28 24 22 21
76 4 08 08 08 08 08 08 08 08 08 0F
77 7 41 63 55 5D 49 49 41 41 41 41
78 6 21 31 31 29 29 25 25 23 23 21
79 5 0E 11 11 11 11 11 11 11 11 0E
80 5 1E 11 11 11 11 1E 10 10 10 10
81 5 0E 11 11 11 11 11 11 11 0E 03
82 5 1E 11 11 11 11 1E 11 11 11 11
83 5 0E 11 10 10 0C 06 01 01 11 0E
84 5 1F 04 04 04 04 04 04 04 04 04
85 5 11 11 11 11 11 11 11 11 11 0E
86 5 11 11 11 11 11 11 0A 0E 04 04
87 7 41 41 41 49 49 49 5D 22 22 22
88 5 11 11 11 0A 04 04 0A 11 11 11
89 5 11 11 11 0A 0A 04 04 04 04 04
90 5 1F 01 02 02 04 04 08 08 10 1F
91 3 07 04 04 04 04 04 04 04 04 07
92 5 10 10 08 08 04 04 02 02 01 01
93 3 07 01 01 01 01 01 01 01 01 07
94 5 04 0E 1B 00 00 00 00 00 00 00
95 3 00 00 00 00 00 00 00 00 00 07
97 5 00 00 00 0E 11 01 0F 11 13 0D
98 5 10 10 10 10 16 19 11 11 11 1E
99 5 00 00 00 0E 11 10 10 10 11 0E
100 5 01 01 01 0D 13 11 11 11 11 0F
101 5 00 00 00 0E 11 11 1E 10 11 0E
102 4 03 04 04 04 0F 04 04 04 04 04
103 5 00 00 00 0D 13 11 11 0F 01 1E
104 5 10 10 10 16 19 11 11 11 11 11
105 1 00 01 00 01 01 01 01 01 01 01
106 3 00 01 00 01 01 01 01 01 01 06
107 5 10 10 10 11 12 14 18 14 12 11
108 1 01 01 01 01 01 01 01 01 01 01
109 7 00 00 00 5B 6D 49 49 49 49 49
110 5 00 00 00 16 19 11 11 11 11 11
111 5 00 00 00 0E 11 11 11 11 11 0E
112 5 00 00 00 16 19 11 11 1E 10 10
113 5 00 00 00 0D 13 11 11 0F 01 01
114 4 00 00 00 0B 0C 08 08 08 08 08
115 5 00 00 00 0E 11 10 0E 01 11 0E
116 4 00 04 04 0F 04 04 04 04 04 03
117 5 00 00 00 11 11 11 11 11 13 0D
118 5 00 00 00 11 11 11 0A 0A 04 04
119 7 00 00 00 41 41 49 49 55 22 22
120 5 00 00 00 11 11 0A 04 0A 11 11
121 5 00 00 00 11 11 11 0F 01 01 0E
122 4 00 00 00 0F 01 01 02 04 08 0F
123 3 01 02 02 02 04 02 02 02 02 01
124 1 01 01 01 01 01 01 01 01 01 01
125 3 04 02 02 02 01 02 02 02 02 04
126 5 00 0D 16 00 00 00 00 00 00 00
)";

// Per glyph: the set pixels and the runs of set pixels in its rows.
const char* const kCounts = R"(
import sys
for line in open(sys.argv[1]):
    fields = line.split()
    if not fields:
        continue
    code, n, rows = int(fields[0]), int(fields[1]), [int(r, 16) for r in fields[2:]]
    bits = [[(row >> (n - 1 - i)) & 1 for i in range(n)] for row in rows]
    pixels = sum(map(sum, bits))
    runs = sum(sum(1 for i in range(n) if b[i] and (i == 0 or not b[i - 1])) for b in bits)
    print(code, pixels, runs)
)";

// Draws each glyph in three styles, each on a layer of its own, with one dump and one klayout run
// for all of them, then compares two independent figures per layer: the merged area from klayout
// and the rectangle count from the dump. Take code 45, whose only set row is 07 in 3 columns: 3
// pixels in 1 run. Its area must be 3 in every style, drawn as 3 rectangles in fonts 0 and 1 and
// as 1 in font 2.
TEST(SysTextPeer, EveryGlyphAgainstItsDocumentedRows) {
  if (!haveKlayout() || !haveGdspy()) GTEST_SKIP() << "klayout or gdspy is missing";
  TempFolder folder;
  const std::string rows = folder.file("rows.txt"), counter = folder.file("counts.py");
  std::ofstream(rows) << kRows;
  std::ofstream(counter) << kCounts;
  std::istringstream counted(shell("/usr/bin/python3 " + counter + " " + rows));
  std::map<int, std::pair<int, int>> expected;  // code -> pixels, runs
  int code = 0, pixels = 0, runs = 0;
  while (counted >> code >> pixels >> runs) expected[code] = {pixels, runs};
  // The table runs from code 32 to 126 without 96, which makes 95 - 1 = 94. Without this check a
  // failed python run would leave the map empty and the loops below would test nothing.
  ASSERT_EQ(expected.size(), 94u);
  UnitsFixture f;
  // The texts receive raw pointers to these sections. Holding them by unique_ptr keeps the
  // addresses steady while the vector grows.
  std::vector<std::unique_ptr<mlCS_Def>> sections;
  for (int font = 0; font < 3; ++font) {
    // The gap between pixels, in pixel sides, for each style. Ten rows of side 1 with nine gaps of
    // c make the height 9 * c + 10 passed below: 19, 14.5 and 10. Each pixel then covers an area
    // of 1, so the expected area is simply the pixel count.
    const double c = font == 0 ? 1 : font == 1 ? 0.5 : 0;
    for (const auto& [glyph, counts] : expected) {
      // Codes stay below 1000, so style and glyph give a unique layer: code 45 in font 2 lies on
      // 3045. The comparison at the end has to compute the same number.
      sections.push_back(std::make_unique<mlCS_Def>("cs", 1000 * (font + 1) + glyph));
      mlElmDef* def = f.owner.registry.findElement("SysText", false);
      auto* text = new netSysText(sections.back().get(), def, std::string(1, static_cast<char>(glyph)).c_str(), true,
                                  font, 9 * c + 10);
      // The three styles of a glyph land on the same spot, 20 apart from the next code; their
      // layers keep them separate.
      f.net.placePortAbsolute(f.net.addComponent(0, text), text->inputPort(), afTranslation(glyph * 20.0, 0));
    }
  }
  const std::string dump = dumpOf(f.net);
  // Our rectangles per layer, from the dump's block heads.
  std::map<int32_t, int> rectangles;
  std::istringstream heads(dump);
  // Point lines contain a tab as well, so the word "Rect" is needed to pick out the heads of
  // rectangles. stoi reads the layer number at the start of the head and ignores the rest.
  for (std::string line; std::getline(heads, line);)
    if (line.find('\t') != std::string::npos && line.find("Rect") != std::string::npos)
      ++rectangles[std::stoi(line)];
  const auto layers = klayoutLayers(folder, dump, "");
  for (int font = 0; font < 3; ++font) {
    for (const auto& [glyph, counts] : expected) {
      const int32_t layer = 1000 * (font + 1) + glyph;
      const auto found = layers.find(layer);
      // The space, code 32, has no set pixel and so no shapes; its layer is absent from the
      // results and counts as area 0.
      const double area = found == layers.end() ? 0 : found->second.area;
      // Merging counts overlapping rectangles once, so with the right number of rectangles an
      // overlap still shows as an area below the pixel count.
      EXPECT_NEAR(area, counts.first, 1e-6) << "code " << glyph << " font " << font;
      // Indexing adds a 0 for a layer without rectangles, which is what the space expects. Font 2
      // draws one rectangle per run of a row, the others one per pixel.
      EXPECT_EQ(rectangles[layer], font == 2 ? counts.second : counts.first) << "code " << glyph << " font " << font;
    }
  }
}

}  // namespace
